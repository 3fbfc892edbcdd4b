' A 14-byte INT 10h scroll routine POKEd from DATA into an integer array,
' as business programs of the day scrolled a part of the screen: rows 2 to
' 11 move up one, the row that enters is blank in attribute 1Fh.
DIM scroll%(1 TO 7)
DEF SEG = VARSEG(scroll%(1))
FOR i% = 0 TO 13
    READ byte%
    POKE VARPTR(scroll%(1)) + i%, byte%
NEXT
DATA &HB8,&H01,&H06, &HB7,&H1F, &HB9,&H00,&H01, &HBA,&H4F,&H0A, &HCD,&H10, &HCB

CLS
FOR row% = 1 TO 12
    LOCATE row%, 1: PRINT "line"; row%;
NEXT
CALL ABSOLUTE(VARPTR(scroll%(1)))
FOR row% = 1 TO 12
    text$ = ""
    FOR c% = 1 TO 8: text$ = text$ + CHR$(SCREEN(row%, c%)): NEXT
    LOCATE 13 + row%, 1
    PRINT "row"; row%; "now: "; RTRIM$(text$); TAB(30); "colour"; SCREEN(row%, 1, 1)
NEXT
