' CALL ABSOLUTE of machine code POKEd from DATA: a routine that adds its
' first argument into its second ([BP+8] and [BP+6], RETF 4), one that
' prints a string through INT 10h 0Eh, and one that reads port 61h.
DIM code%(40)
DEF SEG = VARSEG(code%(0))
start% = VARPTR(code%(0))

RESTORE adder
GOSUB LoadRoutine
price% = 1200: total% = 34
CALL ABSOLUTE(price%, total%, start%)
PRINT "added:"; price%; total%
CALL ABSOLUTE(-200, total%, start%)
PRINT "added -200:"; total%

RESTORE teletype
GOSUB LoadRoutine
LOCATE 5, 3
message$ = "Hello, BIOS"
CALL ABSOLUTE(message$, start%)
shown$ = ""
FOR c = 3 TO 13: shown$ = shown$ + CHR$(SCREEN(5, c)): NEXT
LOCATE 6, 1
PRINT "SCREEN(5, 3..13): "; shown$

RESTORE port61
GOSUB LoadRoutine
OUT &H61, INP(&H61) OR 1
CALL ABSOLUTE(value%, start%)
PRINT "port 61h by IN:"; value%; "by INP:"; INP(&H61)
OUT &H61, INP(&H61) AND &HFC
CALL ABSOLUTE(value%, start%)
PRINT "port 61h by IN:"; value%; "by INP:"; INP(&H61)
END

LoadRoutine:
READ length%
FOR i% = 0 TO length% - 1
    READ byte%
    POKE start% + i%, byte%
NEXT
RETURN

adder:
DATA 17
DATA &H55, &H8B,&HEC, &H8B,&H5E,&H08, &H8B,&H07
DATA &H8B,&H5E,&H06, &H01,&H07, &H5D, &HCA,&H04,&H00

teletype:
DATA 28
DATA &H55, &H8B,&HEC, &H56, &H8B,&H5E,&H06, &H8B,&H0F, &H8B,&H77,&H02
DATA &HE3,&H09, &HAC, &HB4,&H0E, &H32,&HFF, &HCD,&H10, &HE2,&HF7
DATA &H5E, &H5D, &HCA,&H02,&H00

port61:
DATA 16
DATA &H55, &H8B,&HEC, &H8B,&H5E,&H06, &HE4,&H61, &H32,&HE4, &H89,&H07
DATA &H5D, &HCA,&H02,&H00
