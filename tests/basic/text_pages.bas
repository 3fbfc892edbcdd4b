' Text pages: PRINT goes to the active page while the visual page is
' shown, each page keeps its own cursor, PCOPY copies a whole page, and the
' pages a mode has are as many as the adapter's memory holds (4 of 80 x 50,
' 8 of 80 x 25). The screen at the end shows the visual page, page 1.
ON ERROR GOTO refused
WIDTH 80, 50
SCREEN 0, , 3, 3
PRINT "page 3 of 80 x 50"
SCREEN 0, , 4
WIDTH 80, 25
PRINT "page 0 as the program starts"
SCREEN 0, , 1, 0
PRINT "page 1, written while page 0 shows"
LOCATE 5, 10: PRINT "row 5 of page 1";
SCREEN 0, , 0
PRINT "page 0 again, row"; CSRLIN
SCREEN 0, , 1
PRINT : PRINT "page 1 again, row"; CSRLIN
PCOPY 1, 7
SCREEN 0, , 7, 7
LOCATE 10, 1: PRINT "page 7, a copy of page 1: "; CHR$(SCREEN(5, 10)); CHR$(SCREEN(1, 1))
SCREEN 0, , 8
PCOPY 0, 8
SCREEN 0, , 0, 1
PRINT "page 0 last, page 1 shown"
END

refused:
PRINT "error"; ERR
RESUME NEXT
