' Numbers every row of the screen, then waits with the cursor on row 25 and
' again on row 1, so that a terminal of fewer rows must follow the cursor.
CLS
FOR i = 1 TO 25
  LOCATE i, 1: PRINT "screen row"; i;
NEXT
LOCATE 25, 20: PRINT "at the bottom";
k$ = INPUT$(1)
LOCATE 1, 20: PRINT "at the top";
k$ = INPUT$(1)
