' ADDRBOOK.BAS - an address book kept in a random-access file.
'
' Every entry is one 128-byte record of ADDRBOOK.DAT.  Records never move
' while the program runs: a deleted entry is only marked as deleted, and
' K (pack) writes the live entries into a fresh file in the order of the
' list, keeping the old file as ADDRBOOK.BAK.  The list is an index of
' record numbers, sorted by name, by city or by birthday.
'
' Run:  build/bin/qbrun -l corelib -l formlib -l errlib examples/ADDRBOOK.BAS
' (QB /L with the three Quick Libraries on a PC of the time).  The
' printed list goes to the printer; here QBKIT_PC=printer=FILE names the
' file that receives it.
'
' Keys: the letter of a menu line; F1 shows help; Esc goes back.  In a
' card, type into the field and press Enter; Enter alone keeps it.
DEFINT A-Z

TYPE PersonType
  LastName  AS STRING * 18
  FirstName AS STRING * 14
  Street    AS STRING * 28
  City      AS STRING * 18
  State     AS STRING * 2
  Zip       AS STRING * 10
  Phone     AS STRING * 14
  Birthday  AS STRING * 10
  Group     AS INTEGER
  Added     AS STRING * 10
  Deleted   AS INTEGER
END TYPE

DECLARE SUB AddEntry ()
DECLARE SUB Birthdays ()
DECLARE SUB BrowseList ()
DECLARE SUB BuildIndex (order)
DECLARE SUB ChooseOrder ()
DECLARE SUB ClearRecord (p AS PersonType)
DECLARE SUB DeleteEntry ()
DECLARE SUB DrawCard (p AS PersonType, title$)
DECLARE SUB DrawMenu ()
DECLARE SUB EditEntry ()
DECLARE SUB FindEntries ()
DECLARE SUB Hint (text$)
DECLARE SUB Message (text$)
DECLARE SUB NewScreen (title$)
DECLARE SUB OpenBook ()
DECLARE SUB PackFile ()
DECLARE SUB PrintEntry (p AS PersonType)
DECLARE SUB PrintHeader (page)
DECLARE SUB PrintList ()
DECLARE SUB SetField (p AS PersonType, f, text$)
DECLARE SUB ShowHelp ()
DECLARE SUB SortIndex ()
DECLARE SUB Status (text$)
DECLARE SUB UseAttr (attr)
DECLARE FUNCTION AddressLine$ (p AS PersonType)
DECLARE FUNCTION CheckPhone% (t$)
DECLARE FUNCTION Count$ (n, one$, many$)
DECLARE FUNCTION EditCard% (p AS PersonType, title$, isnew)
DECLARE FUNCTION FieldText$ (p AS PersonType, f)
DECLARE FUNCTION FullName$ (p AS PersonType)
DECLARE FUNCTION GetKey$ ()
DECLARE FUNCTION GroupName$ (g)
DECLARE FUNCTION ListLine$ (n, p AS PersonType)
DECLARE FUNCTION Matches% (p AS PersonType, find$, everywhere)
DECLARE FUNCTION NormalDate$ (d$)
DECLARE FUNCTION OrderName$ (order)
DECLARE FUNCTION Pad$ (t$, wide)
DECLARE FUNCTION PickEntry% (title$)
DECLARE FUNCTION ShowLine% (n, text$)
DECLARE FUNCTION SortKey$ (p AS PersonType, order)
DECLARE FUNCTION YesNo% (prompt$)

CONST FALSE = 0, TRUE = NOT FALSE
CONST BookFile$ = "ADDRBOOK.DAT", TempFile$ = "ADDRBOOK.TMP"
CONST BackFile$ = "ADDRBOOK.BAK"
CONST Book = 1, Temp = 2
CONST MaxEntries = 500
CONST ByName = 1, ByCity = 2, ByBirthday = 3

' The card: eight text fields, one to a row, then the group and the date
' the entry was added; hints and questions go on its last row.
CONST TextFields = 8, PhoneField = 7, BirthdayField = 8, StateField = 5
CONST CardTop = 4, CardLeft = 10, CardBottom = 17, CardRight = 70
CONST LabelCol = 13, FieldCol = 26, GroupRow = 14, AddedRow = 15
CONST HintRow = 17

' Lists on the screen and on paper.
CONST ListTop = 5, ListRows = 15, CountRow = 22
CONST PageLines = 60, HeaderLines = 4, EntryLines = 3
CONST MenuItems = 10, MenuTop = 7, MenuLeft = 28
CONST MessageWidth = 74            ' the most a message box shows

' Colours as attribute bytes: background * 16 + foreground.
CONST TitleAttr = &H1F, MenuAttr = &H1E, CardAttr = &H3F, FieldAttr = &H70
CONST HelpAttr = &H70, ErrorAttr = &H4F, StatusAttr = &H70, ScreenAttr = &H7

DIM SHARED Person AS PersonType     ' the record buffer
DIM SHARED Idx(1 TO MaxEntries)     ' record numbers of the list, in order
DIM SHARED Keys$(1 TO MaxEntries)   ' the sort key of each
DIM SHARED Records, Live, Order     ' records in the file, entries in the list
DIM SHARED Saved(1999)              ' a screen image for SCRSAVE and SCRREST
DIM SHARED Quiet                    ' WDW's sound switch: 0, no chirp
DIM SHARED PrintFailed              ' the error that stopped a printout, or 0
DIM SHARED FieldLabel$(1 TO TextFields), MenuText$(1 TO MenuItems)
DIM SHARED KeyEsc$, KeyEnter$, KeyF1$, KeyHome$, KeyEnd$, KeyPgUp$, KeyPgDn$

KeyEsc$ = CHR$(27): KeyEnter$ = CHR$(13)
KeyF1$ = CHR$(0) + CHR$(59)
KeyHome$ = CHR$(0) + CHR$(71): KeyEnd$ = CHR$(0) + CHR$(79)
KeyPgUp$ = CHR$(0) + CHR$(73): KeyPgDn$ = CHR$(0) + CHR$(81)

RESTORE CardLabels
FOR f = 1 TO TextFields: READ FieldLabel$(f): NEXT
RESTORE MenuLines
FOR i = 1 TO MenuItems: READ MenuText$(i): NEXT

Order = ByName
OpenBook
BuildIndex Order

DO
  DrawMenu
  k$ = UCASE$(GetKey$)
  SELECT CASE k$
    CASE "A": AddEntry
    CASE "E": EditEntry
    CASE "D": DeleteEntry
    CASE "L": BrowseList
    CASE "F": FindEntries
    CASE "S": ChooseOrder
    CASE "B": Birthdays
    CASE "P"
      PrintFailed = 0
      ON ERROR GOTO PrinterTrap
      PrintList
      ON ERROR GOTO 0
      IF PrintFailed THEN
        CALL ERRMESS(PrintFailed, why$)
        Message "Printing stopped: " + why$ + "."
      END IF
    CASE "K": PackFile
    CASE "Q", KeyEsc$: EXIT DO
    CASE KeyF1$: ShowHelp
    CASE ELSE: BEEP
  END SELECT
LOOP

IF Records > Live THEN PackFile
CLOSE
COLOR 7, 0: CLS
PRINT Count$(Live, "entry", "entries"); " in "; BookFile$; "."
END

' An error while printing ends the printout; the menu reports it.
PrinterTrap:
  PrintFailed = ERR
  RESUME NEXT

CardLabels:
DATA "Last name", "First name", "Street", "City", "State", "ZIP code"
DATA "Telephone", "Birthday"

MenuLines:
DATA "A  Add entries",        "E  Edit an entry"
DATA "D  Delete an entry",    "L  List the book"
DATA "F  Find text",          "S  Sort order"
DATA "B  Birthdays of a month", "P  Print the list"
DATA "K  Pack the file",      "Q  Quit"

HelpLines:
DATA "Every entry is a card of eight fields, a group and"
DATA "the date it was added.  Choose a menu line by its"
DATA "letter."
DATA ""
DATA "A adds cards one after another; E and D ask for a"
DATA "name, part of one, or a number of the list."
DATA "L shows the list a page at a time (PgUp, PgDn,"
DATA "Home, End); F finds a text in any field; S sorts"
DATA "by name, city or birthday; B lists a month's"
DATA "birthdays; P prints the list on the printer."
DATA ""
DATA "Deleted entries stay in the file until K packs it,"
DATA "which is offered again when you quit."
DATA ""
DATA "Press any key to go back to the menu."

' One field of the card as typed: the fixed-length field cuts it.
SUB SetField (p AS PersonType, f, text$)
  SELECT CASE f
    CASE 1: p.LastName = text$
    CASE 2: p.FirstName = text$
    CASE 3: p.Street = text$
    CASE 4: p.City = text$
    CASE 5: p.State = text$
    CASE 6: p.Zip = text$
    CASE 7: p.Phone = text$
    CASE 8: p.Birthday = text$
  END SELECT
END SUB

' One field of the card with its trailing blanks, as wide as the field.
FUNCTION FieldText$ (p AS PersonType, f)
  SELECT CASE f
    CASE 1: FieldText$ = p.LastName
    CASE 2: FieldText$ = p.FirstName
    CASE 3: FieldText$ = p.Street
    CASE 4: FieldText$ = p.City
    CASE 5: FieldText$ = p.State
    CASE 6: FieldText$ = p.Zip
    CASE 7: FieldText$ = p.Phone
    CASE 8: FieldText$ = p.Birthday
  END SELECT
END FUNCTION

SUB ClearRecord (p AS PersonType)
  FOR f = 1 TO TextFields: SetField p, f, "": NEXT
  p.Group = 4
  p.Added = DATE$
  p.Deleted = FALSE
END SUB

' Opens the book, made empty when there is none yet.  A file whose size
' is not a whole number of records is not an address book: the program
' stops before it writes anything into it.
SUB OpenBook
  OPEN BookFile$ FOR RANDOM AS #Book LEN = LEN(Person)
  IF LOF(Book) MOD LEN(Person) <> 0 THEN
    CLOSE #Book
    COLOR 7, 0: CLS
    PRINT BookFile$; " is not a file of "; LTRIM$(STR$(LEN(Person))); "-byte address records."
    END
  END IF
END SUB

' Reads every record and sorts the live ones into the list.
SUB BuildIndex (order)
  Records = LOF(Book) \ LEN(Person)
  Live = 0
  FOR r = 1 TO Records
    GET #Book, r, Person
    IF NOT Person.Deleted AND Live < MaxEntries THEN
      Live = Live + 1
      Idx(Live) = r
      ' The record number keeps entries with the same key in file order.
      Keys$(Live) = SortKey$(Person, order) + RIGHT$("0000" + LTRIM$(STR$(r)), 5)
    END IF
  NEXT
  SortIndex
END SUB

FUNCTION SortKey$ (p AS PersonType, order)
  nm$ = UCASE$(p.LastName + p.FirstName)
  SELECT CASE order
    CASE ByCity
      SortKey$ = UCASE$(p.City) + nm$
    CASE ByBirthday
      ' MM/DD sorts by month and day; entries without one come last.
      IF LEFT$(p.Birthday, 1) = " " THEN
        SortKey$ = "99/99" + nm$
      ELSE
        SortKey$ = LEFT$(p.Birthday, 5) + nm$
      END IF
    CASE ELSE
      SortKey$ = nm$
  END SELECT
END FUNCTION

' Shell sort of the keys, the record numbers swapped along with them.
SUB SortIndex
  gap = Live \ 2
  DO WHILE gap > 0
    DO
      swapped = FALSE
      FOR i = 1 TO Live - gap
        IF Keys$(i) > Keys$(i + gap) THEN
          SWAP Keys$(i), Keys$(i + gap)
          SWAP Idx(i), Idx(i + gap)
          swapped = TRUE
        END IF
      NEXT
    LOOP WHILE swapped
    gap = gap \ 2
  LOOP
END SUB

FUNCTION OrderName$ (order)
  SELECT CASE order
    CASE ByCity: OrderName$ = "city"
    CASE ByBirthday: OrderName$ = "birthday"
    CASE ELSE: OrderName$ = "name"
  END SELECT
END FUNCTION

FUNCTION GroupName$ (g)
  SELECT CASE g
    CASE 1: GroupName$ = "Family"
    CASE 2: GroupName$ = "Friend"
    CASE 3: GroupName$ = "Work"
    CASE ELSE: GroupName$ = "Other"
  END SELECT
END FUNCTION

FUNCTION FullName$ (p AS PersonType)
  IF LEFT$(p.FirstName, 1) = " " THEN
    FullName$ = RTRIM$(p.LastName)
  ELSE
    FullName$ = RTRIM$(p.LastName) + ", " + RTRIM$(p.FirstName)
  END IF
END FUNCTION

' Street, city, state and ZIP code on one line, without empty parts.
FUNCTION AddressLine$ (p AS PersonType)
  a$ = RTRIM$(p.Street)
  c$ = RTRIM$(p.City)
  IF LEFT$(p.State, 1) <> " " THEN c$ = c$ + ", " + p.State
  IF LEFT$(p.Zip, 1) <> " " THEN c$ = c$ + " " + RTRIM$(p.Zip)
  IF a$ <> "" AND c$ <> "" THEN a$ = a$ + ", "
  AddressLine$ = a$ + LTRIM$(c$)
END FUNCTION

' " 1 entry", " 2 entries": a count and its word, the number as PRINT shows it.
FUNCTION Count$ (n, one$, many$)
  IF n = 1 THEN Count$ = STR$(n) + " " + one$ ELSE Count$ = STR$(n) + " " + many$
END FUNCTION

FUNCTION Pad$ (t$, wide)
  Pad$ = LEFT$(t$ + SPACE$(wide), wide)
END FUNCTION

FUNCTION ListLine$ (n, p AS PersonType)
  ListLine$ = RIGHT$("   " + LTRIM$(STR$(n)), 4) + "  " + Pad$(FullName$(p), 30) + " " + p.City + " " + p.Phone + " " + LEFT$(p.Birthday, 5)
END FUNCTION

' TRUE when find$ is in the name, or with everywhere in any field; case
' does not matter, and "Ada Lovelace" finds Lovelace, Ada.
FUNCTION Matches% (p AS PersonType, find$, everywhere)
  t$ = p.LastName + " " + RTRIM$(p.FirstName) + " " + RTRIM$(p.LastName)
  IF everywhere THEN
    FOR f = 2 TO TextFields
      t$ = t$ + " " + FieldText$(p, f)
    NEXT
  END IF
  Matches = INSTR(UCASE$(t$), UCASE$(find$)) > 0
END FUNCTION

' ----- the screen -----------------------------------------------------

FUNCTION GetKey$
  DO
    k$ = INKEY$
  LOOP WHILE k$ = ""
  GetKey$ = k$
END FUNCTION

FUNCTION YesNo% (prompt$)
  Status " Y: yes      N or Esc: no"
  PRINT prompt$; " (Y/N)? ";
  DO
    k$ = UCASE$(GetKey$)
  LOOP UNTIL k$ = "Y" OR k$ = "N" OR k$ = KeyEsc$
  IF k$ = KeyEsc$ THEN k$ = "N"
  PRINT k$
  YesNo = (k$ = "Y")
END FUNCTION

SUB UseAttr (attr)
  COLOR attr AND 15, (attr \ 16) AND 7
END SUB

' The bottom row, written straight into video memory so that it never
' scrolls the screen.
SUB Status (text$)
  CALL XQPRINT(Pad$(text$, 80), 25, 1, StatusAttr, 0)
END SUB

' A clear screen under the title bar.
SUB NewScreen (title$)
  UseAttr ScreenAttr
  CLS
  LOCATE , , 0
  CALL XQPRINT(SPACE$(80), 1, 1, TitleAttr, 0)
  CALL QPRINT("ADDRESS BOOK", 1, 3)
  IF title$ <> "" THEN CALL QPRINT("- " + title$, 1, 16)
  CALL QPRINT(DATE$, 1, 69)
  Status ""
END SUB

' A message in a red box under everything else, until a key is pressed;
' the screen beneath comes back as it was.
SUB Message (text$)
  CALL SCRSAVE(VARPTR(Saved(0)))
  t$ = LEFT$(text$, MessageWidth)
  wide = LEN(t$) + 2
  lft = (80 - wide) \ 2 + 1
  CALL WDW(21, lft, 21, lft + wide - 1, Quiet, 0, 1, ErrorAttr, "")
  UseAttr ErrorAttr
  LOCATE 21, lft + 1: PRINT t$
  Status " Press any key"
  k$ = GetKey$
  CALL SCRREST(VARPTR(Saved(0)))
  UseAttr ScreenAttr
END SUB

SUB DrawMenu
  NewScreen ""
  CALL WDW(MenuTop - 1, MenuLeft - 3, MenuTop + MenuItems, MenuLeft + 26, Quiet, 0, 2, MenuAttr, "Main menu")
  UseAttr MenuAttr
  FOR i = 1 TO MenuItems
    LOCATE MenuTop + i - 1, MenuLeft: PRINT MenuText$(i)
  NEXT
  UseAttr ScreenAttr
  LOCATE MenuTop + MenuItems + 3, MenuLeft - 3
  PRINT Count$(Live, "entry", "entries"); ", sorted by "; OrderName$(Order); ".";
  IF Records > Live THEN PRINT Records - Live; "deleted.";
  PRINT
  Status " Press a letter      F1 Help      Esc Quit"
END SUB

SUB ShowHelp
  CALL SCRSAVE(VARPTR(Saved(0)))
  CALL WDW(5, 14, 19, 66, Quiet, 1, 3, HelpAttr, "Help")
  RESTORE HelpLines
  FOR row = 5 TO 19
    READ t$
    CALL QPRINT(t$, row, 16)
  NEXT
  Status " Press any key"
  k$ = GetKey$
  CALL SCRREST(VARPTR(Saved(0)))
END SUB

' A card with the entry's fields.
SUB DrawCard (p AS PersonType, title$)
  CALL WDW(CardTop, CardLeft, CardBottom, CardRight, Quiet, 0, 1, CardAttr, title$)
  FOR f = 1 TO TextFields
    UseAttr CardAttr
    LOCATE CardTop + f, LabelCol: PRINT FieldLabel$(f); ":";
    UseAttr FieldAttr
    LOCATE CardTop + f, FieldCol: PRINT FieldText$(p, f)
  NEXT
  UseAttr CardAttr
  LOCATE GroupRow, LabelCol: PRINT "Group:"; TAB(FieldCol); GroupName$(p.Group)
  LOCATE AddedRow, LabelCol: PRINT "Added:"; TAB(FieldCol); p.Added
END SUB

' The card's last row: a hint or a question.
SUB Hint (text$)
  UseAttr CardAttr
  LOCATE HintRow, LabelCol: PRINT SPACE$(CardRight - LabelCol + 1);
  LOCATE HintRow, LabelCol
  IF text$ <> "" THEN PRINT text$;
END SUB

' Edits a copy of the entry field by field; TRUE when the user keeps the
' changes, which then go into p.  A new entry needs a last name.
FUNCTION EditCard% (p AS PersonType, title$, isnew)
  DIM work AS PersonType
  work = p
  EditCard = FALSE
  DrawCard work, title$
  Status " Type the field and press Enter; Enter alone keeps it"
  FOR f = 1 TO TextFields
    wide = LEN(FieldText$(work, f))
    DO
      now$ = RTRIM$(FieldText$(work, f))
      IF isnew OR now$ = "" THEN
        Hint ""
      ELSE
        Hint "Now: " + now$ + "  (Enter keeps it)"
      END IF
      UseAttr FieldAttr
      IF now$ <> "" THEN LOCATE CardTop + f, FieldCol: PRINT SPACE$(wide);
      LOCATE CardTop + f, FieldCol, 1
      LINE INPUT ; t$
      LOCATE , , 0
      typed = LEN(t$)
      t$ = LTRIM$(RTRIM$(t$))
      ok = TRUE
      IF t$ = "" THEN
        IF f = 1 AND LEFT$(work.LastName, 1) = " " THEN
          Message "Every entry needs a last name."
          ok = FALSE
        END IF
      ELSE
        SELECT CASE f
          CASE StateField
            t$ = UCASE$(t$)
          CASE PhoneField
            ok = CheckPhone(t$)
            IF NOT ok THEN Message t$
          CASE BirthdayField
            t$ = NormalDate$(t$)
            IF t$ = "" THEN
              Message "A birthday is MM/DD/YYYY, or MM/DD without the year."
              ok = FALSE
            END IF
        END SELECT
        IF ok AND LEN(t$) > wide THEN
          Message "Only" + STR$(wide) + " characters fit; the rest is left off."
        END IF
        IF ok THEN SetField work, f, t$
      END IF
      ' Typing that ran past the field is wiped by drawing the card again.
      IF typed > wide THEN
        DrawCard work, title$
      ELSE
        UseAttr FieldAttr
        LOCATE CardTop + f, FieldCol: PRINT FieldText$(work, f);
      END IF
    LOOP UNTIL ok
  NEXT

  Hint "Group: 1 Family  2 Friend  3 Work  4 Other"
  Status " 1 to 4 chooses the group; Enter keeps it"
  LOCATE GroupRow, FieldCol, 1
  DO
    k$ = GetKey$
    IF k$ >= "1" AND k$ <= "4" THEN work.Group = VAL(k$)
  LOOP UNTIL (k$ >= "1" AND k$ <= "4") OR k$ = KeyEnter$
  LOCATE , , 0
  DrawCard work, title$
  Hint ""
  IF YesNo("Keep this entry") THEN
    p = work
    EditCard = TRUE
  END IF
END FUNCTION

' Formats a telephone number with NFRMAT: seven digits or ten with the
' area code.  On a bad number t$ holds NFRMAT's message instead.
FUNCTION CheckPhone% (t$)
  digits = 0
  FOR i = 1 TO LEN(t$)
    IF INSTR("0123456789", MID$(t$, i, 1)) THEN digits = digits + 1
  NEXT
  IF digits <= 7 THEN mode = 2 ELSE mode = 3
  wanted = mode
  CALL NFRMAT(t$, mode, 0)
  CheckPhone = (mode = wanted)
END FUNCTION

' A date typed as M/D/YY, MM/DD/YYYY or MM/DD as MM/DD/YYYY or MM/DD;
' "" when it is no date.  Two-digit years are of this century.
FUNCTION NormalDate$ (d$)
  NormalDate$ = ""
  slash1 = INSTR(d$, "/")
  IF slash1 < 2 OR slash1 > 3 THEN EXIT FUNCTION
  slash2 = INSTR(slash1 + 1, d$, "/")
  IF slash2 = 0 THEN slash2 = LEN(d$) + 1
  m$ = LEFT$(d$, slash1 - 1)
  dd$ = MID$(d$, slash1 + 1, slash2 - slash1 - 1)
  y$ = MID$(d$, slash2 + 1)
  IF LEN(dd$) < 1 OR LEN(dd$) > 2 THEN EXIT FUNCTION
  FOR i = 1 TO LEN(m$ + dd$ + y$)
    IF INSTR("0123456789", MID$(m$ + dd$ + y$, i, 1)) = 0 THEN EXIT FUNCTION
  NEXT
  SELECT CASE LEN(y$)
    CASE 0: year = 2000            ' no year: 29 February is allowed
    CASE 2: year = 1900 + VAL(y$)
    CASE 4: year = VAL(y$)
    CASE ELSE: EXIT FUNCTION
  END SELECT
  month = VAL(m$): day = VAL(dd$)
  SELECT CASE month
    CASE 2
      IF (year MOD 4 = 0 AND year MOD 100 <> 0) OR year MOD 400 = 0 THEN last = 29 ELSE last = 28
    CASE 4, 6, 9, 11
      last = 30
    CASE 1 TO 12
      last = 31
    CASE ELSE
      EXIT FUNCTION
  END SELECT
  IF day < 1 OR day > last THEN EXIT FUNCTION
  r$ = RIGHT$("0" + LTRIM$(STR$(month)), 2) + "/" + RIGHT$("0" + LTRIM$(STR$(day)), 2)
  IF y$ <> "" THEN r$ = r$ + "/" + LTRIM$(STR$(year))
  NormalDate$ = r$
END FUNCTION

' Puts line n of a long list on the screen, ListRows lines at a time; a
' key brings the next screenful.  FALSE when Esc stops the list: the
' caller goes on counting without showing.
FUNCTION ShowLine% (n, text$)
  ShowLine = TRUE
  slot = (n - 1) MOD ListRows
  IF n > 1 AND slot = 0 THEN
    Status " More: press a key (Esc stops the list)"
    IF GetKey$ = KeyEsc$ THEN
      ShowLine = FALSE
      EXIT FUNCTION
    END IF
    Status ""
    FOR row = ListTop TO ListTop + ListRows - 1
      LOCATE row, 1: PRINT SPACE$(80);
    NEXT
  END IF
  LOCATE ListTop + slot, 3: PRINT text$
END FUNCTION

' ----- the menu's work ------------------------------------------------

SUB AddEntry
  DIM p AS PersonType
  DO
    IF Live >= MaxEntries THEN
      Message "The book is full:" + STR$(MaxEntries) + " entries."
      EXIT SUB
    END IF
    NewScreen "Add entries"
    ClearRecord p
    IF EditCard(p, "New entry", TRUE) THEN
      Records = Records + 1
      PUT #Book, Records, p
      BuildIndex Order
    END IF
    Hint ""
  LOOP WHILE YesNo("Another entry")
END SUB

' Asks for an entry by name, part of a name or list number; 0 for none.
FUNCTION PickEntry% (title$)
  PickEntry = 0
  IF Live = 0 THEN
    Message "The address book is empty."
    EXIT FUNCTION
  END IF
  NewScreen title$
  LOCATE 3, 3, 1
  LINE INPUT "Name, part of one, or list number: "; find$
  LOCATE , , 0
  find$ = LTRIM$(RTRIM$(find$))
  IF find$ = "" THEN EXIT FUNCTION
  n = VAL(find$)
  IF LTRIM$(STR$(n)) = find$ THEN
    IF n >= 1 AND n <= Live THEN
      PickEntry = Idx(n)
    ELSE
      Message "The list has no number" + STR$(n) + "."
    END IF
    EXIT FUNCTION
  END IF
  DIM hit(1 TO ListRows)
  found = 0
  FOR i = 1 TO Live
    GET #Book, Idx(i), Person
    IF Matches(Person, find$, FALSE) THEN
      found = found + 1
      IF found > ListRows THEN
        Message "More than" + STR$(ListRows) + " names match; type more of the name."
        EXIT FUNCTION
      END IF
      hit(found) = i
      LOCATE ListTop + found - 1, 3: PRINT ListLine$(i, Person)
    END IF
  NEXT
  SELECT CASE found
    CASE 0
      Message "No name holds " + CHR$(34) + find$ + CHR$(34) + "."
    CASE 1
      PickEntry = Idx(hit(1))
    CASE ELSE
      LOCATE CountRow, 3, 1
      LINE INPUT "Which number? "; w$
      LOCATE , , 0
      n = VAL(w$)
      FOR i = 1 TO found
        IF n = hit(i) THEN
          PickEntry = Idx(n)
          EXIT FUNCTION
        END IF
      NEXT
      IF w$ <> "" THEN Message "Number " + w$ + " is not in this list."
  END SELECT
END FUNCTION

SUB EditEntry
  r = PickEntry("Edit an entry")
  IF r = 0 THEN EXIT SUB
  GET #Book, r, Person
  NewScreen "Edit an entry"
  IF EditCard(Person, "Record" + STR$(r), FALSE) THEN
    PUT #Book, r, Person
    BuildIndex Order
  END IF
END SUB

SUB DeleteEntry
  r = PickEntry("Delete an entry")
  IF r = 0 THEN EXIT SUB
  GET #Book, r, Person
  NewScreen "Delete an entry"
  DrawCard Person, "Record" + STR$(r)
  Hint ""
  IF YesNo("Delete this entry") THEN
    Person.Deleted = TRUE
    PUT #Book, r, Person
    BuildIndex Order
  END IF
END SUB

SUB BrowseList
  IF Live = 0 THEN
    Message "The address book is empty."
    EXIT SUB
  END IF
  first = 1
  DO
    NewScreen "List by " + OrderName$(Order)
    LOCATE ListTop - 2, 3
    PRINT " No.  "; Pad$("Name", 31); Pad$("City", 19); Pad$("Telephone", 15); "Birth"
    last = first + ListRows - 1
    IF last > Live THEN last = Live
    FOR i = first TO last
      GET #Book, Idx(i), Person
      LOCATE ListTop + i - first, 3: PRINT ListLine$(i, Person)
    NEXT
    LOCATE CountRow, 3
    PRINT "Entries"; first; "to"; last; "of"; Live
    Status " PgUp PgDn Home End: another page      Esc: back to the menu"
    newfirst = first
    DO
      k$ = GetKey$
      SELECT CASE k$
        CASE KeyPgDn$
          IF first + ListRows <= Live THEN newfirst = first + ListRows
        CASE KeyPgUp$
          newfirst = first - ListRows
          IF newfirst < 1 THEN newfirst = 1
        CASE KeyHome$
          newfirst = 1
        CASE KeyEnd$
          newfirst = ((Live - 1) \ ListRows) * ListRows + 1
        CASE KeyEsc$, KeyEnter$
          EXIT SUB
      END SELECT
    LOOP WHILE newfirst = first
    first = newfirst
  LOOP
END SUB

SUB FindEntries
  NewScreen "Find"
  LOCATE 3, 3, 1
  LINE INPUT "Text to find in any field: "; find$
  LOCATE , , 0
  find$ = LTRIM$(RTRIM$(find$))
  IF find$ = "" THEN EXIT SUB
  found = 0
  showing = TRUE
  FOR i = 1 TO Live
    GET #Book, Idx(i), Person
    IF Matches(Person, find$, TRUE) THEN
      found = found + 1
      IF showing THEN showing = ShowLine(found, ListLine$(i, Person))
    END IF
  NEXT
  LOCATE CountRow, 3
  IF found = 0 THEN
    PRINT "No entry holds "; CHR$(34); find$; CHR$(34); "."
  ELSE
    PRINT found; "found; E and D take the numbers of the list."
  END IF
  Status " Press any key"
  k$ = GetKey$
END SUB

SUB ChooseOrder
  NewScreen "Sort order"
  CALL WDW(8, 28, 12, 52, Quiet, 0, 3, MenuAttr, "Sort the list by")
  UseAttr MenuAttr
  LOCATE 9, 31: PRINT "N  Name"
  LOCATE 10, 31: PRINT "C  City"
  LOCATE 11, 31: PRINT "B  Birthday"
  UseAttr ScreenAttr
  Status " N, C or B      Esc: keep the order"
  DO
    k$ = UCASE$(GetKey$)
    choice = INSTR("NCB", k$)
  LOOP UNTIL (choice > 0 AND LEN(k$) = 1) OR k$ = KeyEsc$
  IF k$ <> KeyEsc$ THEN
    Order = choice
    BuildIndex Order
  END IF
END SUB

' The birthdays of one month, by day, with the age reached this year
' where the year of birth is known.
SUB Birthdays
  NewScreen "Birthdays"
  LOCATE 3, 3, 1
  LINE INPUT "Month (1-12, Enter for this month): "; m$
  LOCATE , , 0
  IF m$ = "" THEN month = VAL(LEFT$(DATE$, 2)) ELSE month = VAL(m$)
  IF month < 1 OR month > 12 THEN
    Message "There is no month " + m$ + "."
    EXIT SUB
  END IF
  thisyear = VAL(RIGHT$(DATE$, 4))
  BuildIndex ByBirthday
  found = 0
  showing = TRUE
  FOR i = 1 TO Live
    GET #Book, Idx(i), Person
    IF VAL(LEFT$(Person.Birthday, 2)) = month THEN
      found = found + 1
      t$ = LEFT$(Person.Birthday, 5) + "  " + Pad$(FullName$(Person), 32) + Person.Phone
      IF MID$(Person.Birthday, 7, 1) <> " " THEN
        t$ = t$ + "  turns" + STR$(thisyear - VAL(MID$(Person.Birthday, 7)))
      END IF
      IF showing THEN showing = ShowLine(found, t$)
    END IF
  NEXT
  BuildIndex Order
  LOCATE CountRow, 3
  PRINT Count$(found, "birthday", "birthdays"); " in month"; month
  Status " Press any key"
  k$ = GetKey$
END SUB

' ----- printing and packing -------------------------------------------

SUB PrintList
  IF Live = 0 THEN
    Message "The address book is empty."
    EXIT SUB
  END IF
  NewScreen "Print"
  LOCATE 3, 3
  PRINT "The list of"; Count$(Live, "entry", "entries"); ", sorted by "; OrderName$(Order); ", goes to the printer."
  LOCATE 5, 3
  IF NOT YesNo("Is the printer ready") THEN EXIT SUB
  page = 0
  lines = PageLines
  FOR i = 1 TO Live
    GET #Book, Idx(i), Person
    IF lines + EntryLines > PageLines THEN
      IF page > 0 THEN LPRINT CHR$(12);
      page = page + 1
      PrintHeader page
      lines = HeaderLines
    END IF
    PrintEntry Person
    ' The handler's RESUME NEXT comes back here: a failed printout stops.
    IF PrintFailed THEN EXIT SUB
    lines = lines + EntryLines
  NEXT
  LPRINT CHR$(12);
  LOCATE 7, 3
  PRINT Count$(page, "page", "pages"); " printed."
  Status " Press any key"
  k$ = GetKey$
END SUB

SUB PrintHeader (page)
  LPRINT Pad$("ADDRESS BOOK by " + OrderName$(Order), 56); DATE$; "   Page"; page
  LPRINT
  LPRINT Pad$("Name", 34); Pad$("Telephone", 16); Pad$("Birthday", 12); "Group"
  LPRINT STRING$(72, "-")
END SUB

SUB PrintEntry (p AS PersonType)
  LPRINT Pad$(FullName$(p), 34); p.Phone; "  "; p.Birthday; "  "; GroupName$(p.Group)
  LPRINT "    "; AddressLine$(p)
  LPRINT
END SUB

' Writes the live entries in list order into a fresh file that takes the
' book's name; the old book stays behind as the backup file.
SUB PackFile
  NewScreen "Pack the file"
  LOCATE 3, 3
  PRINT "Packing writes the"; Count$(Live, "entry", "entries"); " of the list into a new "; BookFile$
  LOCATE 4, 3
  PRINT "and leaves out the"; Records - Live; "marked deleted.  The old file becomes "; BackFile$; "."
  LOCATE 6, 3
  IF NOT YesNo("Pack the file now") THEN EXIT SUB
  ' OPEN FOR OUTPUT empties a copy left over from before.
  OPEN TempFile$ FOR OUTPUT AS #Temp
  CLOSE #Temp
  OPEN TempFile$ FOR RANDOM AS #Temp LEN = LEN(Person)
  FOR i = 1 TO Live
    GET #Book, Idx(i), Person
    PUT #Temp, i, Person
  NEXT
  CLOSE #Temp, #Book
  OPEN BackFile$ FOR OUTPUT AS #Temp
  CLOSE #Temp
  KILL BackFile$
  NAME BookFile$ AS BackFile$
  NAME TempFile$ AS BookFile$
  OpenBook
  BuildIndex Order
  LOCATE 8, 3
  PRINT Count$(Live, "entry", "entries"); " in "; BookFile$; "."
  Status " Press any key"
  k$ = GetKey$
END SUB
