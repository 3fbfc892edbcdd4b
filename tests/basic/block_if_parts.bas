' ELSE and ELSEIF ... THEN of a block IF with a statement on their own line.
FOR a = 1 TO 4
  IF a = 1 THEN
    PRINT a; "THEN part"
  ELSEIF a = 2 THEN PRINT a; "ELSEIF part": PRINT a; "and its second statement"
  ELSEIF a = 3 THEN GOSUB Three
  ELSE PRINT a; "ELSE part"; : PRINT " and more"
  END IF
NEXT
IF a = 0 THEN
  PRINT "never"
ELSE IF a = 5 THEN PRINT "a one-line IF after ELSE"
END IF
IF a > 0 THEN
ELSE GOSUB Three
END IF
PRINT "end"
END

Three:
  PRINT a; "in the subroutine"
  RETURN
