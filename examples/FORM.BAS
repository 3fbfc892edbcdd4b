' A data-entry form: a window with four fields edited by FED, each entry
' checked (NFRMAT for the telephone number, DLRFRMAT for the amount,
' daylib's DATE2INT for the date), a bad one shown with ERRMSG, and every
' finished form appended to FORM.DAT, whose last entries the form lists.
' Run:  build/bin/qbrun -l formlib -l daylib examples/FORM.BAS
'
' Keys: type into the field; Enter or Down goes to the next field, Up to
' the one before, PgUp to the first, PgDn to the last; F1 shows the keys;
' F10 or Esc ends the form. In a field: Left, Right, Home, End, Ctrl+Left
' and Ctrl+Right move; Ins switches insert mode; Del and Backspace delete;
' Ctrl+End deletes to the end; Ctrl+X empties the field; Ctrl+U undoes.
' The line under the window says what the field takes, and after a
' refused entry why it was refused.
DEFINT A-Z
COMMON SHARED /FEDVARS/ exitfg, exitbg, editfg, editbg, beeps, changed, restrict, allowed$, upper
DECLARE FUNCTION Padded$ (text$, wide)

CONST fields = 4, datafile$ = "FORM.DAT"
CONST namefield = 1, phonefield = 2, amountfield = 3, datefield = 4
CONST top = 4, lft = 12, bottom = 12, rgt = 68
CONST labelcol = 15, fieldcol = 30, hintrow = 14, keysrow = 15, earlierrow = 17
CONST helplines = 11
DIM label$(1 TO fields), wide(1 TO fields), row(1 TO fields)
DIM allow$(1 TO fields), hint$(1 TO fields), value$(1 TO fields), note$(1 TO fields)
DIM dayname$(0 TO 6), earlier$(1 TO 5), help$(1 TO helplines)
DIM saved(1999)  ' the screen under the help window: 2000 cells
FOR f = 1 TO fields
  READ label$(f), wide(f), allow$(f), hint$(f)
  row(f) = top + 2 * f - 1
NEXT
DATA "Name", 24, "", "Name: up to 24 characters.  Ctrl+X clears a field."
DATA "Telephone", 8, "0123456789-", "Telephone: 7 digits, like 5551234; shown as 555-1234.  Ctrl+X clears."
DATA "Amount", 12, "0123456789.$", "Amount: dollars and cents, like 12.50; shown as $12.50.  Ctrl+X clears."
DATA "Date", 10, "0123456789/", "Date: MM/DD/YYYY, like 03/15/2026; its weekday is shown.  Ctrl+X clears."
FOR d = 0 TO 6: READ dayname$(d): NEXT
DATA Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday
FOR i = 1 TO helplines: READ help$(i): NEXT
DATA "Between fields"
DATA "  Enter, Down  next field          Up    previous field"
DATA "  PgUp         first field         PgDn  last field"
DATA "  F10, Esc     done: the form is shown and saved"
DATA "In a field"
DATA "  Left, Right, Home, End, Ctrl+Left, Ctrl+Right  move"
DATA "  Ins          insert mode (a tall cursor) on or off"
DATA "  Del, Backspace  delete a character   Ctrl+End  the rest"
DATA "  Ctrl+X       clear the field"
DATA "  Ctrl+U       undo: the field as it was when you came"
DATA "Press a key to go back to the form."

' The form's colours: the fields are left in the window's colours and
' edited in black on grey; refused keys are heard.
exitfg = 15: exitbg = 1: editfg = 0: editbg = 7: beeps = 1

DO
  GOSUB ShowForm
  GOSUB FillForm
  GOSUB SaveForm
  PRINT
  LOCATE , , 1
  PRINT "Another entry (Y/N)? ";
  DO: k$ = UCASE$(INPUT$(1)): LOOP UNTIL k$ = "Y" OR k$ = "N"
  PRINT k$
LOOP WHILE k$ = "Y"
END

ShowForm:
  COLOR 7, 0: CLS
  LOCATE 1, 27: PRINT "qbkit - a data-entry form"
  CALL WDW(top, lft, bottom, rgt, 1, 1, 1, &H1F, "New entry")
  COLOR 15, 1
  FOR f = 1 TO fields
    value$(f) = "": note$(f) = ""
    LOCATE row(f), labelcol: PRINT label$(f); ":";
    LOCATE row(f), fieldcol: PRINT SPACE$(wide(f));
  NEXT
  COLOR 7, 0
  LOCATE keysrow, 3
  PRINT "Enter/Down next  Up previous  PgUp/PgDn first/last  F1 keys  F10/Esc done"
  GOSUB ShowEarlier
  RETURN

' The last five entries of FORM.DAT, if there is one.
ShowEarlier:
  count = 0
  ON ERROR GOTO NoFile
  OPEN datafile$ FOR INPUT AS #1
  ON ERROR GOTO 0
  IF count >= 0 THEN
    DO WHILE NOT EOF(1)
      LINE INPUT #1, entry$
      count = count + 1
      IF count > 5 THEN
        FOR i = 1 TO 4: earlier$(i) = earlier$(i + 1): NEXT
        earlier$(5) = entry$
      ELSE
        earlier$(count) = entry$
      END IF
    LOOP
    CLOSE #1
  END IF
  LOCATE earlierrow, 1
  IF count <= 0 THEN
    PRINT "No entries yet: yours will be the first in "; datafile$; "."
  ELSE
    IF count = 1 THEN
      PRINT "1 entry in "; datafile$; ":"
    ELSE
      PRINT LTRIM$(STR$(count)); " entries in "; datafile$; ", the last of them:"
    END IF
    FOR i = 1 TO count
      IF i <= 5 THEN PRINT "  "; earlier$(i)
    NEXT
  END IF
  RETURN

NoFile:
  count = -1
  RESUME NEXT

' FED on the current field until a key leaves it; the entry is checked
' first and a bad one keeps the cursor in its field, its message on the
' hint line. F1 shows the keys and comes back to the field unchecked.
FillForm:
  f = 1
  done = 0
  good = -1
  DO
    ' After a refused entry its message stays there instead.
    IF good THEN COLOR 14, 0: line$ = hint$(f): GOSUB ShowHint
    restrict = allow$(f) <> "": allowed$ = allow$(f): upper = 0
    LOCATE row(f), fieldcol
    text$ = value$(f)
    CALL FED(text$, wide(f), code)
    typed$ = text$
    IF code = 1 THEN
      value$(f) = typed$
      GOSUB ShowKeys
    ELSE
      GOSUB CheckField
      IF good THEN GOSUB LeaveField
    END IF
  LOOP UNTIL done
  RETURN

' A good entry is kept and shown in its final form, and the exit code
' says which field comes next.
LeaveField:
  value$(f) = text$
  COLOR 15, 1
  ' FED has left what was typed in the field; the check may have changed it.
  IF text$ <> typed$ THEN LOCATE row(f), fieldcol: PRINT Padded$(text$, wide(f));
  IF f = datefield THEN LOCATE row(f), fieldcol + wide(f) + 2: PRINT Padded$(note$(f), 10);
  COLOR 7, 0
  SELECT CASE code
    CASE 0, 6: f = f MOD fields + 1
    CASE 5: f = (f + fields - 2) MOD fields + 1
    CASE 11: f = 1
    CASE 12: f = fields
    CASE 10, 15: done = -1
  END SELECT
  RETURN

' The keys in a window over the form, until a key is pressed.
ShowKeys:
  CALL SVSCRN(VARPTR(saved(0)))
  CALL WDW(5, 10, 5 + helplines + 1, 70, 0, 0, 3, &H70, "Keys")
  COLOR 0, 7
  FOR i = 1 TO helplines
    LOCATE 5 + i, 12: PRINT help$(i);
  NEXT
  k$ = INPUT$(1)
  CALL RSTSCRN(VARPTR(saved(0)))
  COLOR 7, 0
  RETURN

' Checks field f's text$: good is -1 with text$ in its final form, or 0
' after the message is shown, and left on the hint line. An empty field
' is allowed; a formatted entry longer than its field is refused, so that
' what is saved is what the field shows.
CheckField:
  good = -1
  note$(f) = ""
  IF text$ = "" THEN RETURN
  SELECT CASE f
    CASE namefield
      CALL STRIP(text$)
    CASE phonefield
      mode = 2
      CALL NFRMAT(text$, mode, 0)
      IF mode <> 2 THEN good = 0
    CASE amountfield
      ' A dollar sign typed or left from an earlier check goes; DLRFRMAT puts one back.
      p = INSTR(text$, "$")
      DO WHILE p > 0
        text$ = LEFT$(text$, p - 1) + MID$(text$, p + 1)
        p = INSTR(text$, "$")
      LOOP
      switch = 3: decimals = 2
      IF text$ = "" THEN
        text$ = "An amount needs digits, like 12.50"
        good = 0
      ELSE
        CALL DLRFRMAT(text$, switch, decimals)
        IF switch <> 3 THEN good = 0
      END IF
    CASE datefield
      GOSUB CheckDate
  END SELECT
  IF good AND LEN(text$) > wide(f) THEN
    text$ = text$ + " is too long: at most" + STR$(wide(f)) + " characters"
    good = 0
  END IF
  IF NOT good THEN
    value$(f) = typed$
    message$ = LTRIM$(RTRIM$(text$))
    line$ = message$
    ' Leaving with a bad entry: the hint line says how.
    IF code = 10 OR code = 15 THEN line$ = line$ + " - mend it, or Ctrl+X and Esc"
    COLOR 12, 0: GOSUB ShowHint
    CALL ERRMSG(message$, hintrow, &H4F, 2)
  END IF
  RETURN

' The date field: exactly MM/DD/YYYY, a day of the calendar, and within
' the day numbers' range; its weekday is noted.
CheckDate:
  shape = LEN(text$) = 10
  FOR i = 1 TO LEN(text$)
    c$ = MID$(text$, i, 1)
    IF i = 3 OR i = 6 THEN
      IF c$ <> "/" THEN shape = 0
    ELSEIF c$ < "0" OR c$ > "9" THEN
      shape = 0
    END IF
  NEXT
  IF NOT shape THEN
    text$ = "Dates are MM/DD/YYYY, like 03/15/2026"
    good = 0
    RETURN
  END IF
  month = VAL(LEFT$(text$, 2)): day = VAL(MID$(text$, 4, 2)): year = VAL(RIGHT$(text$, 4))
  last = 31
  IF month = 4 OR month = 6 OR month = 9 OR month = 11 THEN last = 30
  IF month = 2 THEN
    last = 28
    IF (year MOD 4 = 0 AND year MOD 100 <> 0) OR year MOD 400 = 0 THEN last = 29
  END IF
  IF month < 1 OR month > 12 OR day < 1 OR day > last THEN
    text$ = "There is no such day as " + text$
    good = 0
    RETURN
  END IF
  CALL DATE2INT(text$, daynumber, weekday)
  IF weekday < 0 THEN
    text$ = "Dates from 04/14/1890 to 09/17/2069 only"
    good = 0
  ELSE
    note$(f) = dayname$(weekday)
  END IF
  RETURN

' line$ centred on the hint line, where ERRMSG shows a message of its length.
ShowHint:
  LOCATE hintrow, 1
  PRINT Padded$(SPACE$((80 - LEN(line$)) \ 2 - 1) + line$, 79);
  COLOR 7, 0
  RETURN

' What was entered, printed and appended to FORM.DAT.
SaveForm:
  COLOR 7, 0: CLS
  given = 0
  FOR f = 1 TO fields
    IF value$(f) <> "" THEN given = -1
  NEXT
  IF NOT given THEN
    PRINT "Nothing was entered, so nothing was saved."
    RETURN
  END IF
  PRINT "You entered:"
  FOR f = 1 TO fields
    PRINT "  "; Padded$(label$(f) + ":", 12); value$(f); " "; note$(f)
  NEXT
  OPEN datafile$ FOR APPEND AS #1
  PRINT #1, Padded$(value$(1), 30); " "; Padded$(value$(2), 9); Padded$(value$(3), 14); value$(4)
  CLOSE #1
  PRINT "Saved in "; datafile$; "."
  RETURN

' text$ with blanks after it up to wide characters; never cut.
FUNCTION Padded$ (text$, wide)
  IF LEN(text$) < wide THEN Padded$ = text$ + SPACE$(wide - LEN(text$)) ELSE Padded$ = text$
END FUNCTION
