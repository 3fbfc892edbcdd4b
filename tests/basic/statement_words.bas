' A statement's name before a colon is the statement, never a label:
' LPRINT : LPRINT "x" prints an empty line and then x, and the same
' statements on two lines are no duplicate label.
LPRINT : LPRINT "x"
LPRINT : LPRINT "y"
WRITE : PRINT "after WRITE"
RESET: PRINT "after RESET"
BEEP: PRINT "after BEEP"
CLS: PRINT "after CLS"
OPEN "OUT.PRN" FOR INPUT AS #1
DO WHILE NOT EOF(1)
  LINE INPUT #1, l$
  PRINT "printed: ["; l$; "]"
LOOP
CLOSE
CLEAR: PRINT "after CLEAR"
