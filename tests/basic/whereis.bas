' WHEREIS: finds the files a pattern matches in every folder of the drive,
' as a QuickBASIC programmer of 1990 wrote it: SHELL "DIR" into a work file
' and the listing read back by its columns (name 1-8, extension 10-12,
' <DIR> at 14, size up to 21, date from 24). The pattern comes from the
' command line or, without one, from the keyboard.
DEFINT A-Z
DIM folders$(1 TO 100)
temp$ = "\WHEREIS.$$$"
spec$ = COMMAND$
IF spec$ = "" THEN LINE INPUT "Find which files? ", spec$
spec$ = UCASE$(spec$)
' A folder tree to search, made here so that the test needs no seeds.
MKDIR "\SRC": MKDIR "\SRC\OLD": MKDIR "\DOCS"
FOR i = 1 TO 4
  READ name$, text$
  OPEN name$ FOR OUTPUT AS #1: PRINT #1, text$: CLOSE #1
NEXT
DATA "\MAIN.BAS", "PRINT 1", "\SRC\UTIL.BAS", "PRINT 22"
DATA "\SRC\OLD\UTIL.BAS", "' old", "\DOCS\READ.ME", "notes"

count = 1: folders$(1) = "\": found = 0
DO WHILE count > 0
  folder$ = folders$(count): count = count - 1
  ' The names that match, in this folder.
  SHELL "DIR " + folder$ + spec$ + " > " + temp$
  OPEN temp$ FOR INPUT AS #1
  GOSUB SkipHeader
  DO WHILE NOT EOF(1)
    LINE INPUT #1, l$
    IF INSTR(l$, " File(s) ") = 10 OR l$ = "File not found" THEN EXIT DO
    IF MID$(l$, 14, 5) <> "<DIR>" THEN
      ext$ = RTRIM$(MID$(l$, 10, 3))
      name$ = RTRIM$(LEFT$(l$, 8)): IF ext$ <> "" THEN name$ = name$ + "." + ext$
      PRINT folder$ + name$; TAB(24); VAL(MID$(l$, 13, 9)); "bytes"
      found = found + 1
    END IF
  LOOP
  CLOSE #1
  ' Its subfolders, to search next.
  SHELL "DIR " + folder$ + "*.* > " + temp$
  OPEN temp$ FOR INPUT AS #1
  GOSUB SkipHeader
  DO WHILE NOT EOF(1)
    LINE INPUT #1, l$
    IF MID$(l$, 14, 5) = "<DIR>" AND LEFT$(l$, 1) <> "." THEN
      count = count + 1
      folders$(count) = folder$ + RTRIM$(LEFT$(l$, 8)) + "\"
    END IF
  LOOP
  CLOSE #1
LOOP
KILL temp$
PRINT found; "file(s) found"
END

SkipHeader:
  ' A blank line, the volume, the folder, a blank line.
  FOR h = 1 TO 4: LINE INPUT #1, l$: NEXT
  RETURN
