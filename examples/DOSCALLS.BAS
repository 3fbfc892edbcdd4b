' DOSCALLS.BAS - DOS and the BIOS straight from BASIC: CALL INTERRUPT and
' INTERRUPTX with the records of QB.BI, CALL ABSOLUTE of a machine-code
' routine read from DATA, and SHELL "DIR". It works in a folder DOSDEMO
' that it makes in the current folder and removes again.
DEFINT A-Z
'$INCLUDE: 'QB.BI'
DECLARE FUNCTION Asciiz$ (buffer$)
DECLARE FUNCTION TwoDigits$ (n)

DIM SHARED regs AS RegType, regsx AS RegTypeX
DIM dayname$(6)
FOR i = 0 TO 6: READ dayname$(i): NEXT
DATA Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday

CLS
PRINT "DOSCALLS - DOS and BIOS services through CALL INTERRUPT"
PRINT

' --- the date: INT 21h function 2Ah
regs.ax = &H2A00
CALL INTERRUPT(&H21, regs, regs)
PRINT "Today is "; dayname$(regs.ax AND &HFF); ", ";
PRINT TwoDigits$(regs.dx \ 256); "/"; TwoDigits$(regs.dx AND &HFF); "/"; LTRIM$(STR$(regs.cx))

' --- the current drive and directory: INT 21h functions 19h and 47h
regs.ax = &H1900
CALL INTERRUPT(&H21, regs, regs)
drive$ = CHR$(ASC("A") + (regs.ax AND &HFF))
path$ = SPACE$(64)
regsx.ax = &H4700: regsx.dx = 0
regsx.ds = VARSEG(path$): regsx.si = SADD(path$)
CALL INTERRUPTX(&H21, regsx, regsx)
PRINT "Current directory: "; drive$; ":\"; Asciiz$(path$)

' --- a directory listing: INT 21h functions 1Ah, 4Eh and 4Fh. DS = -1
' stands for BASIC's own data segment, where the strings are.
MKDIR "DOSDEMO"
FOR i = 1 TO 3
    OPEN "DOSDEMO\REPORT" + LTRIM$(STR$(i)) + ".TXT" FOR OUTPUT AS #1
    PRINT #1, STRING$(100 * i, "*")
    CLOSE #1
NEXT
MKDIR "DOSDEMO\ARCHIVE"
dta$ = STRING$(43, 0)
regsx.ax = &H1A00: regsx.ds = -1: regsx.dx = SADD(dta$)
CALL INTERRUPTX(&H21, regsx, regsx)
spec$ = "DOSDEMO\*.*" + CHR$(0)
regsx.ax = &H4E00: regsx.cx = &H10: regsx.ds = -1: regsx.dx = SADD(spec$)
CALL INTERRUPTX(&H21, regsx, regsx)
PRINT
PRINT "Directory of DOSDEMO"
entries = 0
DO WHILE (regsx.flags AND 1) = 0
    entry$ = Asciiz$(MID$(dta$, 31, 13))
    IF ASC(MID$(dta$, 22, 1)) AND &H10 THEN  ' a directory
        size$ = "<DIR>"
    ELSE
        size$ = STR$(CVL(MID$(dta$, 27, 4)))
    END IF
    attributes = ASC(MID$(dta$, 22, 1))
    attr$ = ""
    IF attributes AND &H20 THEN attr$ = attr$ + " archive"
    IF attributes AND &H1 THEN attr$ = attr$ + " read-only"
    PRINT "  "; entry$; TAB(18); SPACE$(9 - LEN(size$)); size$; attr$
    entries = entries + 1
    regsx.ax = &H4F00: regsx.ds = -1
    CALL INTERRUPTX(&H21, regsx, regsx)
LOOP
PRINT entries; "entries"

' --- the same folder as DOS's own DIR shows it, in its wide form
SHELL "DIR /W DOSDEMO"
KILL "DOSDEMO\*.TXT"
RMDIR "DOSDEMO\ARCHIVE"
RMDIR "DOSDEMO"

PRINT "Press a key for the mouse and the machine code."
k$ = INPUT$(1)
CLS

' --- the mouse: INT 33h functions 0 to 3, 7 and 8
regs.ax = 0
CALL INTERRUPT(&H33, regs, regs)
IF regs.ax = 0 THEN
    PRINT "No mouse driver is installed."
ELSE
    PRINT "Mouse driver installed, a mouse with"; regs.bx; "buttons."
    regs.ax = 7: regs.cx = 0: regs.dx = 639
    CALL INTERRUPT(&H33, regs, regs)
    regs.ax = 8: regs.cx = 0: regs.dx = 199
    CALL INTERRUPT(&H33, regs, regs)
    regs.ax = 1
    CALL INTERRUPT(&H33, regs, regs)
    regs.ax = 3
    CALL INTERRUPT(&H33, regs, regs)
    PRINT "The pointer is at column"; regs.cx \ 8 + 1; "row"; regs.dx \ 8 + 1;
    PRINT "with buttons"; regs.bx; "down."
    regs.ax = 2
    CALL INTERRUPT(&H33, regs, regs)
END IF
PRINT

' --- machine code: a routine that counts a character in a string with
' REPNE SCASB, CALLed as CountChar (text$, char, count) through ABSOLUTE.
DIM routine(20)
RESTORE CountChar
FOR i = 0 TO 39
    READ byte
    IF byte < 0 THEN EXIT FOR
    POKE VARPTR(routine(0)) + i, byte
NEXT
DEF SEG = VARSEG(routine(0))
text$ = "Mississippi"
FOR c = 1 TO 3
    char = ASC(MID$("sip", c, 1))
    CALL ABSOLUTE(text$, char, count, VARPTR(routine(0)))
    PRINT "'"; CHR$(char); "' appears"; count; "times in "; text$
NEXT
DEF SEG
END

CountChar:
DATA &H55, &H8B,&HEC, &H57              : ' push bp / mov bp,sp / push di
DATA &H8B,&H5E,&H0A, &H8B,&H0F          : ' mov bx,[bp+10] / mov cx,[bx]
DATA &H8B,&H7F,&H02                     : ' mov di,[bx+2]
DATA &H8B,&H5E,&H08, &H8A,&H07          : ' mov bx,[bp+8] / mov al,[bx]
DATA &H31,&HD2, &HE3,&H09               : ' xor dx,dx / jcxz done
DATA &HF2,&HAE, &H75,&H05, &H42         : ' next: repne scasb / jne done / inc dx
DATA &HE3,&H02, &HEB,&HF7               : ' jcxz done / jmp next
DATA &H8B,&H5E,&H06, &H89,&H17          : ' done: mov bx,[bp+6] / mov [bx],dx
DATA &H5F, &H5D, &HCA,&H06,&H00         : ' pop di / pop bp / retf 6
DATA -1

FUNCTION Asciiz$ (buffer$)
    zero = INSTR(buffer$, CHR$(0))
    IF zero = 0 THEN Asciiz$ = buffer$ ELSE Asciiz$ = LEFT$(buffer$, zero - 1)
END FUNCTION

FUNCTION TwoDigits$ (n)
    TwoDigits$ = RIGHT$("0" + LTRIM$(STR$(n)), 2)
END FUNCTION
