' A module's DIM ... AS types its name in procedures only when shared.
DECLARE SUB Own ()
DECLARE SUB SharedByStatement ()
TYPE PersonType
  Who AS STRING * 8
END TYPE
DIM Total AS INTEGER
DIM Card AS PersonType
DIM SHARED Count AS INTEGER
DIM Rate AS INTEGER
COMMON SHARED Level AS LONG
DEF FnTwice (n) = n * 2 + Total
Total = 3
Card.Who = "Ada"
Rate = 1
Own
SharedByStatement
PRINT "module: Total"; Total; "Card "; Card.Who; " Count"; Count; "Rate"; Rate; "Level"; Level
PRINT "DEF FN sees the module's Total:"; FnTwice(1.25)

SUB Own
  ' Names of the module but not shared: this SUB's own single-precision ones.
  Total = 2.5
  FOR Card = 1 TO 1.5 STEP .5
  NEXT
  PRINT "Own: Total"; Total; "Card"; Card
  ' Shared names keep the module's type.
  Count = 2.5
  Level = 70000.7
  PRINT "Own: Count"; Count; "Level"; Level
END SUB

SUB SharedByStatement
  SHARED Rate
  Rate = 4.6
  PRINT "SharedByStatement: Rate"; Rate
END SUB
