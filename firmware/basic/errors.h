// Error codes, as ERR gives them, and raising an error.
#pragma once
#include <stdint.h>

enum {
    ERR_NEXT_WITHOUT_FOR = 1,
    ERR_SYNTAX,
    ERR_RETURN_WITHOUT_GOSUB,
    ERR_OUT_OF_DATA,
    ERR_ILLEGAL_FUNCTION,
    ERR_OVERFLOW,
    ERR_OUT_OF_MEMORY,
    ERR_UNDEFINED_LINE,
    ERR_SUBSCRIPT,
    ERR_REDIMENSIONED,
    ERR_DIV_ZERO,
    ERR_ILLEGAL_DIRECT,
    ERR_TYPE_MISMATCH,
    ERR_OUT_OF_STRING_SPACE,
    ERR_STRING_TOO_LONG,
    ERR_STRING_TOO_COMPLEX,
    ERR_CANT_CONTINUE,
    ERR_UNDEFINED_FN,
    ERR_NO_RESUME,
    ERR_RESUME_WITHOUT_ERROR,
    ERR_MISSING_OPERAND,
    ERR_LINE_TOO_LONG,
    ERR_FOR_WITHOUT_NEXT,
    ERR_WHILE_WITHOUT_WEND,
    ERR_WEND_WITHOUT_WHILE,
    ERR_STACK_OVERFLOW,
    ERR_TAPE,
    ERR_COUNT
};

// Stops what runs with the error: the message, the handler of ON ERROR GOTO, or the prompt.
void error(uint8_t code);
// The text of an error code ("Unprintable error" for others).
const char* error_text(uint8_t code);
