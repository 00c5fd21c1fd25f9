10 REM DRAW - dots, a line and a circle, until a key is pressed
20 CLS:LOCATE 0,0,0
30 FOR X=0 TO 116 STEP 4:PSET (X,23):NEXT
40 LINE (2,2)-(60,20)
50 CIRCLE (90,11),10
60 K$=INPUT$(1)
70 CLS:LOCATE 0,0,1
