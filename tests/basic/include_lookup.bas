' Where $INCLUDE and CHAIN look: an include file beside the including
' program first, then in the folders of INCLUDE (C:\LIB before C:\INC, a
' missing C:\NONE passed over); a chained program beside the one that
' chains, not in the current directory.
q$ = CHR$(34): nl$ = CHR$(13) + CHR$(10)
MKDIR "SUB": MKDIR "INC": MKDIR "LIB"
Store "SUB\A.BI", "PRINT " + q$ + "A.BI beside the program" + q$
Store "INC\A.BI", "PRINT " + q$ + "A.BI from C:\INC" + q$
Store "INC\B.BI", "PRINT " + q$ + "B.BI from C:\INC" + q$
Store "LIB\B.BI", "PRINT " + q$ + "B.BI from C:\LIB" + q$
Store "INC\C.BI", "PRINT " + q$ + "C.BI from C:\INC" + q$
Store "SUB\PROG.BAS", "'$INCLUDE: 'A.BI'" + nl$ + "'$INCLUDE: 'b.bi'" + nl$ + "'$INCLUDE: 'C.BI'" + nl$ + "CHAIN " + q$ + "PART2" + q$
Store "SUB\PART2.BAS", "PRINT " + q$ + "PART2 beside the program" + q$
Store "PART2.BAS", "PRINT " + q$ + "PART2 of the current directory" + q$
CHAIN "SUB\PROG"

SUB Store (file$, text$)
  OPEN file$ FOR OUTPUT AS #1
  PRINT #1, text$
  CLOSE #1
END SUB
