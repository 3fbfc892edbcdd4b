' The text modes of more rows in a tall window: every row of 43 and then of
' 50 rows numbered, a key waited for on the last row; then page 1 written
' while page 0 shows, and shown at the next key.
WIDTH 80, 43
FOR i = 1 TO 43
  LOCATE i, 1: PRINT "row"; i; "of 43";
NEXT
k$ = INPUT$(1)
WIDTH 80, 50
FOR i = 1 TO 50
  LOCATE i, 1: PRINT "row"; i; "of 50";
NEXT
k$ = INPUT$(1)
SCREEN 0, , 1, 0
LOCATE 50, 1: PRINT "page one at the bottom";
LOCATE 1, 1: PRINT "page one at the top";
k$ = INPUT$(1)
SCREEN 0, , 1, 1
k$ = INPUT$(1)
