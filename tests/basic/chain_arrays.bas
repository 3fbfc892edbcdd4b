' CHAIN hands the arrays of COMMON over: a static one (its DIM before the
' COMMON) by its elements in order, a dynamic one (dimensioned after) with
' its bounds; numbers, strings and records, blank and named COMMON.
DEFINT A-Z
TYPE Entry
  id AS INTEGER
  label AS STRING * 4
END TYPE
DIM squares(1 TO 5)
COMMON SHARED squares(), names$()
COMMON /book/ entries() AS Entry, grid#(), gone!()
DIM names$(2)
size = 3
DIM entries(size) AS Entry
REDIM grid#(-1 TO 1, 2)
DIM gone!(4): ERASE gone!
FOR i = 1 TO 5: squares(i) = i * i: NEXT
names$(0) = "Ada": names$(2) = "Grace"
entries(3).id = 42: entries(3).label = "last"
grid#(-1, 0) = 1D+100: grid#(1, 2) = -3.25
CHAIN "ARRAYS2"
