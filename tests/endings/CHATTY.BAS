' Five lines to a file, then more console text than any pipe holds.
OPEN "LOG.TXT" FOR OUTPUT AS #1
FOR i = 1 TO 5
  PRINT #1, "line"; i
NEXT
FOR i = 1 TO 200000
  PRINT "screen line"; i
NEXT
PRINT #1, "finished"
