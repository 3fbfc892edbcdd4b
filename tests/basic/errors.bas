' ON ERROR GOTO with ERR, ERL and the three kinds of RESUME.
ON ERROR GOTO handler
10 x = 1 / 0
20 PRINT "resumed next, x ="; x
30 d = 0: y = 10 / d
40 PRINT "retried, y ="; y
50 ERROR 53
60 PRINT "after ERROR 53"
   CALL Fails
70 PRINT "back from the SUB"
   a$ = LEFT$("abc", -1)
   PRINT "skipped"
labelled:
   PRINT "resumed at a label"
   ON ERROR GOTO 0
   PRINT "handler off"
   END

handler:
PRINT "error"; ERR; "in line"; ERL
SELECT CASE ERR
  CASE 11
    IF ERL = 30 THEN d = 2: RESUME
    RESUME NEXT
  CASE 5: RESUME labelled
  CASE ELSE: RESUME NEXT
END SELECT

SUB Fails
  DIM small(3)
  small(4) = 1
  PRINT "resumed next, in the SUB"
END SUB
