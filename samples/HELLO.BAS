10 REM HELLO - asks your name and greets you
20 CLS
30 INPUT "YOUR NAME";N$
40 PRINT "HELLO, ";N$;"!"
