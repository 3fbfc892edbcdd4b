DECLARE SUB Count (level%, text$)
DECLARE FUNCTION Sum& (n%, s!)
DECLARE FUNCTION Spell$ (n%, b$)
DECLARE SUB Bump (x%)
DECLARE FUNCTION Tally% ()
DECLARE FUNCTION Fails% (n%)
' Each invocation of a procedure has its own arguments, variables, FOR
' limits and SELECT values, however deep the calls nest, and gives back
' its stack and its strings when it returns, however it returns.
DEFINT A-Z
'$DYNAMIC
DIM far%(10)
ON ERROR GOTO trapped
stack& = FRE(-2): strings& = FRE("")
' Copies of values: each level sees its own n and s, the caller's stay.
PRINT "Sum&:"; Sum&(10, 0.5)
t$ = ""
Count 3, t$
PRINT "Count: "; t$
PRINT "Spell$: "; Spell$(4, "")
' A variable by reference, in parentheses (a copy), an element of a far
' array (a copy written back), an expression.
v = 1: Bump v: Bump (v): far%(3) = 5: Bump far%(3): Bump v + 10
PRINT "by reference:"; v; far%(3)
PRINT "STATIC:"; Tally%; Tally%; Tally%
' An error while the arguments are worked out, and one inside the
' procedure, both trapped: the stack is as it was.
PRINT "error in a nested call:"; Fails%(Fails%(-1))
PRINT "error inside:"; Fails%(0)
Bump far%(99)
PRINT "in the caller's argument:"; Fails%(1 \ 0)
t$ = ""
PRINT "stack back:"; FRE(-2) = stack&; " strings back:"; FRE("") = strings&
END
trapped:
  PRINT "(error"; ERR; ")";
  RESUME NEXT

SUB Bump (x%)
  x% = x% + 1
END SUB

SUB Count (level, text$)
  DIM mine AS STRING * 4
  mine = STR$(level)
  FOR i = 1 TO level
    SELECT CASE i
      CASE 1
        IF level > 1 THEN Count level - 1, text$
        text$ = text$ + "<" + RTRIM$(LTRIM$(mine))
      CASE ELSE
        text$ = text$ + "."
    END SELECT
  NEXT i
  text$ = text$ + ">"
END SUB

FUNCTION Fails% (n)
  IF n = 0 THEN ERROR 5
  Fails% = 1 \ (n + 1)
END FUNCTION

FUNCTION Spell$ (n, b$)
  a$ = STRING$(n, "x")
  IF n > 0 THEN b$ = Spell$(n - 1, b$ + a$ + "-")
  Spell$ = b$ + a$
END FUNCTION

FUNCTION Sum& (n, s!)
  IF n = 0 THEN Sum& = 0: EXIT FUNCTION
  s! = s! * 2
  Sum& = n + Sum&(n - 1, (s!)) + CLNG(s!)
  n = -1
END FUNCTION

FUNCTION Tally%
  STATIC calls
  calls = calls + 1
  Tally% = calls
END FUNCTION
