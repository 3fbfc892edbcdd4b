DECLARE SUB Show ()
DEFINT A-Z
TYPE Entry
  id AS INTEGER
  label AS STRING * 4
END TYPE
DIM sq(0 TO 6)
COMMON SHARED sq(), who$()
COMMON /book/ book() AS Entry, g#(), none!()
CALL Show
PRINT "book"; LBOUND(book); UBOUND(book); book(3).id; book(3).label
PRINT "grid"; LBOUND(g#, 1); UBOUND(g#, 1); LBOUND(g#, 2); UBOUND(g#, 2); g#(-1, 0); g#(1, 2)
ON ERROR GOTO Trap
PRINT "erased:"; none!(0)
PRINT "DIM again:";
DIM g#(5)
ON ERROR GOTO 0
CHAIN "ARRAYS3"
Trap:
  PRINT " error"; ERR
  RESUME NEXT

SUB Show
  PRINT "static, its own bounds:";
  FOR i = LBOUND(sq) TO UBOUND(sq): PRINT sq(i);: NEXT
  PRINT
  PRINT "dynamic:"; UBOUND(who$); "["; who$(0); "]["; who$(1); "]["; who$(2); "]"
END SUB
