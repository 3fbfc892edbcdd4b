' Appends 50,000 numbered lines to SHARED.LOG, as another program does the
' same at the same time.
who$ = COMMAND$
OPEN "SHARED.LOG" FOR APPEND AS #1
FOR i& = 1 TO 50000
  PRINT #1, who$; i&
NEXT
CLOSE #1
