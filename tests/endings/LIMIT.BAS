' Lines written into a file-size limit: Disk full where it is met.
ON ERROR GOTO full
OPEN "DATA.TXT" FOR OUTPUT AS #1
FOR i = 1 TO 100
  PRINT #1, STRING$(98, "x")
NEXT
CLOSE #1
PRINT "all written"
END
full:
PRINT "error"; ERR; "after"; i - 1; "lines"
END
