' SCREEN's active and visual pages (the mode left out keeps it), and PCOPY
' between them.
SCREEN 7, , 1, 0
PSET (3, 104), 9
SCREEN 7, , 0, 0
PRINT "page 0"; POINT(3, 104)
PCOPY 1, 0
PRINT "copied"; POINT(3, 104)
SCREEN 7, , 2, 1
PSET (3, 104), 12
PCOPY 2, 3
SCREEN 7, , 3
PRINT "page 3"; POINT(3, 104)
FOR page = 0 TO 3
    SCREEN , , page, 0
    PSET (20, 104), page + 1
NEXT
SCREEN , , 2, 2
PRINT "without the mode, page 2 shows"; POINT(20, 104)
ON ERROR GOTO failed
SCREEN 7, , 8
PCOPY 0, 8
SCREEN 0
PRINT "text"
SCREEN 0, , 1, 1
PRINT "on page one"
PCOPY 1, 2
SCREEN 0, , 2, 2
first$ = CHR$(SCREEN(1, 1)) + CHR$(SCREEN(1, 2))
PRINT "page two has "; first$
END
failed:
PRINT "error"; ERR
RESUME NEXT
