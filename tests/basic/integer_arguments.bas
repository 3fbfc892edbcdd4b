' Arguments QuickBASIC takes as INTEGERs are Overflow at 32768 or more,
' before their own range is looked at; SINGLE EXP overflows above 88.02969.
ON ERROR GOTO Trap
big& = 32768
FOR i = 1 TO 17
  READ what$
  PRINT what$; ": ";
  SELECT CASE i
    CASE 1: a$ = CHR$(big&)
    CASE 2: a$ = SPACE$(big&)
    CASE 3: a$ = STRING$(big&, 65)
    CASE 4: a$ = LEFT$("ab", big&)
    CASE 5: a$ = RIGHT$("ab", big&)
    CASE 6: a$ = MID$("ab", big&)
    CASE 7: n = INSTR(big&, "ab", "b")
    CASE 8: a$ = INPUT$(big&)
    CASE 9: ERROR big&
    CASE 10: n = EOF(big&)
    CASE 11: n = LOC(big&)
    CASE 12: n = LOF(big&)
    CASE 13: ON KEY(big&) GOSUB Trap
    CASE 14: a$ = CHR$(256)
    CASE 15: n = EXP(88.1!)
    CASE 16: n# = EXP(88.1#): PRINT "DOUBLE EXP"; n# > 1D+38;
    CASE 17: n = EXP(88.02!): PRINT "EXP(88.02)"; n > 1E+38;
  END SELECT
  PRINT
NEXT
END
Trap:
  PRINT "error"; ERR;
  RESUME NEXT
DATA CHR$, SPACE$, STRING$, LEFT$, RIGHT$, MID$, INSTR, INPUT$, ERROR
DATA EOF, LOC, LOF, ON KEY, CHR$ of 256, SINGLE EXP, DOUBLE EXP, SINGLE EXP in range
