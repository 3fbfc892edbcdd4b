' An array for a simple variable cannot be taken.
COMMON total%, who$
PRINT "never here"
