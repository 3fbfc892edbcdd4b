' The text modes WIDTH chooses: each screen geometry is tried and what the
' BIOS then holds is printed (rows at 0040:0084, the page size at 004C),
' then LOCATE, CSRLIN, VIEW PRINT, scrolling and SCREEN() on the rows in
' force. What the adapter cannot show is Illegal function call.
DECLARE SUB Try (columns%, rows%)
COMMON SHARED failed%
ON ERROR GOTO refused
Try 80, 43
Try 80, 50
Try 40, 50
Try 40, 25
Try 40, 43
Try 80, 25
Try 80, 30
Try 132, 25
failed% = 0: WIDTH , 43
IF failed% THEN WIDTH , 25
last% = 43: IF failed% THEN last% = 25
CLS
LOCATE last%, 1: PRINT "bottom";
r% = CSRLIN
LOCATE 1, 1: PRINT "bottom row"; r%
failed% = 0: LOCATE last% + 1, 1
PRINT "beyond the bottom:"; failed%
VIEW PRINT last% - 2 TO last%
FOR i% = 1 TO 4: PRINT "scrolled"; i%: NEXT
PRINT "left"; CSRLIN;
VIEW PRINT
LOCATE 2, 1: PRINT "below the view: "; CHR$(SCREEN(last% - 2, 10)); CHR$(SCREEN(last% - 1, 10))
END

refused:
failed% = ERR
RESUME NEXT

SUB Try (columns%, rows%)
  failed% = 0
  WIDTH columns%, rows%
  DEF SEG = &H40
  IF failed% THEN
    PRINT columns%; "x"; rows%; ": error"; failed%
  ELSE
    PRINT columns%; "x"; rows%; ":"; PEEK(&H84) + 1; PEEK(&H4A); PEEK(&H4C) + 256 * PEEK(&H4D)
  END IF
  DEF SEG
END SUB
