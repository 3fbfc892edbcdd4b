' How a demonstration finds out the screen it has, from inside a SUB: the
' most rows are tried first and the handler steps down, RESUMEing the
' LOCATE each time; then SCREEN 1 for colour and WIDTH 80, 43 for more
' lines. A colour VGA starts in 25 rows and can show 43.
DECLARE SUB ProbeScreen ()
DIM SHARED InitRow AS INTEGER, MaxRow AS INTEGER, MaxColors AS INTEGER
ProbeScreen
PRINT "InitRow"; InitRow
PRINT "MaxColors"; MaxColors
PRINT "MaxRow"; MaxRow; "("; CSRLIN; ")"
END

RowTrap:
  IF InitRow = 50 THEN InitRow = 43 ELSE InitRow = 25
  RESUME
ColourTrap:
  MaxColors = 2
  RESUME NEXT
LinesTrap:
  MaxRow = 25
  RESUME NEXT

SUB ProbeScreen
  InitRow = 50
  ON ERROR GOTO RowTrap
  LOCATE InitRow, 1
  MaxColors = 15
  ON ERROR GOTO ColourTrap
  SCREEN 1
  SCREEN 0
  MaxRow = 43
  ON ERROR GOTO LinesTrap
  WIDTH 80, MaxRow
  ON ERROR GOTO 0
  LOCATE MaxRow, 1
END SUB
