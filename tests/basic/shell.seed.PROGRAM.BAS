PRINT "never run"
