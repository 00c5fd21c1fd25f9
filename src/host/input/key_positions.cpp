/*
 * Looks a physical key up in a fixed table and returns its Japanese-layout code, which KEYBOARD
 * falls back on when a key has no usable name or character. The table is searched from the start
 * and holds no code 0, so 0 can stand for an unknown position.
 */
#include "host/input/key_positions.h"

#include "host/input/key_event.h"

namespace {

using namespace host_key;

// Linux input codes of a PC keyboard, with the key each is on a Japanese keyboard.
struct POSITION {
    // Wider than the result because it is compared with the full 32-bit argument: an input code of
    // 286 does not wrap round to match 30.
    uint16_t input_code;
    uint8_t code;
};
// Several positions may share one code, such as 42 and 54 for shift. Function keys count up from
// f1, so 60 gives 0x71 and 88 gives 0x7b, which is f12.
constexpr POSITION positions[] = {
    {1, escape},      {2, '1'},        {3, '2'},      {4, '3'},         {5, '4'},
    {6, '5'},         {7, '6'},        {8, '7'},      {9, '8'},         {10, '9'},
    {11, '0'},        {12, oem_minus}, {13, oem_7},   {14, back},       {15, tab},
    {16, 'Q'},        {17, 'W'},       {18, 'E'},     {19, 'R'},        {20, 'T'},
    {21, 'Y'},        {22, 'U'},       {23, 'I'},     {24, 'O'},        {25, 'P'},
    {26, oem_3},      {27, oem_4},     {28, enter},   {29, control},    {30, 'A'},
    {31, 'S'},        {32, 'D'},       {33, 'F'},     {34, 'G'},        {35, 'H'},
    {36, 'J'},        {37, 'K'},       {38, 'L'},     {39, oem_plus},   {40, oem_1},
    {42, shift},      {43, oem_6},     {44, 'Z'},     {45, 'X'},        {46, 'C'},
    {47, 'V'},        {48, 'B'},       {49, 'N'},     {50, 'M'},        {51, oem_comma},
    {52, oem_period}, {53, oem_2},     {54, shift},   {56, alt},        {57, space},
    {58, caps_lock},  {59, f1},        {60, f1 + 1},  {61, f1 + 2},     {62, f1 + 3},
    {63, f1 + 4},     {64, f1 + 5},    {65, f1 + 6},  {66, f1 + 7},     {67, f1 + 8},
    {68, f1 + 9},     {86, oem_102},   {87, f1 + 10}, {88, f1 + 11},    {89, oem_102},
    {90, kana},       {91, kana},      {93, kana},    {96, enter},      {97, control},
    {100, alt},       {102, home},     {103, up},     {104, page_up},   {105, left},
    {106, right},     {107, end},      {108, down},   {109, page_down}, {110, insert},
    {111, del},       {119, pause},    {124, oem_5},  {127, kana},
};

} // namespace

uint8_t position_of_input_code(uint32_t input_code) {
    for (const POSITION& p : positions)
        if (p.input_code == input_code) return p.code;
    return 0;
}
