part = 42

PRINT "after the include's end"
