// Variables: simple ones, then arrays, each a record of its type, the length of its name, the
// name (every character counts) and its value. A new simple variable goes at the end of the
// simple ones, so the arrays move up; the strings they own are told where they went.
#include "basic.h"
#include "places.h"
#include <string.h>

uint8_t *vars_start, *arrays_start, *arrays_end, *str_bottom;

static uint8_t value_size(uint8_t type) {
    return type == VT_NUM ? sizeof(num_t) : type == VT_INT ? 2 : sizeof(STR);
}

void forget_variable_places(void) {
    memset(var_places, 0, VAR_PLACES * sizeof(VAR_PLACE));
}

void clear_variables(void) {
    forget_variable_places();
    forget_line_places();
    vars_start = arrays_start = arrays_end = kept.prog_end + 2;
    str_bottom = MEM_TOP;
    str_reset_temps();
}

void need_room(uint16_t n) {
    if ((uint16_t)(str_bottom - arrays_end) < n + 64) {
        str_collect();
        if ((uint16_t)(str_bottom - arrays_end) < n + 64) error(ERR_OUT_OF_MEMORY);
    }
}

uint8_t is_name_start(uint8_t c) {
    return c >= 'A' && c <= 'Z';
}

static uint8_t is_name_char(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Reads a name at txt: its start, length and type.
static const uint8_t* read_name(uint8_t* n, uint8_t* type) {
    const uint8_t* s = txt;
    if (!is_name_start(*txt)) error(ERR_SYNTAX);
    while (is_name_char(*txt))
        txt++;
    if (txt - s > 40) error(ERR_SYNTAX);
    *n = (uint8_t)(txt - s);
    *type = VT_NUM;
    if (*txt == '$' || *txt == '%') *type = *txt++;
    return s;
}

static uint8_t* find(uint8_t* from, uint8_t* to, uint8_t type, const uint8_t* name, uint8_t n) {
    while (from < to) {
        uint8_t* next;
        if ((from[0] & 0x7F) == type && from[1] == n && !memcmp(from + 2, name, n)) return from;
        if (from[0] & 0x80)
            next = from + 2 + from[1] + 2 + *(uint16_t*)(from + 2 + from[1]);
        else
            next = from + 2 + from[1] + value_size(from[0]);
        from = next;
    }
    return 0;
}

// Moves the arrays up by d bytes, and tells the strings they own.
static void move_arrays(uint8_t d) {
    uint8_t* q;
    need_room(d);
    forget_variable_places();
    memmove(arrays_start + d, arrays_start, arrays_end - arrays_start);
    for (q = MEM_TOP; q > str_bottom;) {
        uint8_t n = q[-3];
        uint8_t** owner = (uint8_t**)(q - 2);
        if (*owner >= arrays_start && *owner < arrays_end) *owner += d;
        q -= 3 + n;
    }
    arrays_start += d;
    arrays_end += d;
}

uint8_t reading;
static uint8_t nothing[sizeof(num_t)];

static uint8_t* simple_variable(const uint8_t* name, uint8_t n, uint8_t type) {
    uint8_t* v = find(vars_start, arrays_start, type, name, n);
    uint8_t size;
    if (v) return v + 2 + n;
    if (reading) {
        reading = 0;
        return nothing;
    }
    size = 2 + n + value_size(type);
    v = arrays_start;
    move_arrays(size);
    v[0] = type;
    v[1] = n;
    memcpy(v + 2, name, n);
    memset(v + 2 + n, 0, value_size(type));
    return v + 2 + n;
}

// Array record: type | 0x80, name length, name, size of what follows (16 bits), the number of
// dimensions, the size of each (16 bits), the elements.
static uint8_t* make_array(const uint8_t* name, uint8_t n, uint8_t type, uint8_t dims,
                           const uint16_t* sizes) {
    uint16_t count = 1, bytes;
    uint8_t i, *a;
    for (i = 0; i < dims; i++) {
        if (sizes[i] > 0x7FFF / count) error(ERR_OUT_OF_MEMORY);
        count *= sizes[i];
    }
    bytes = 1 + 2 * dims + count * value_size(type);
    if (bytes < count) error(ERR_OUT_OF_MEMORY);
    need_room(bytes + 4 + n);
    a = arrays_end;
    a[0] = type | 0x80;
    a[1] = n;
    memcpy(a + 2, name, n);
    *(uint16_t*)(a + 2 + n) = bytes;
    a[4 + n] = dims;
    memcpy(a + 5 + n, sizes, 2 * dims);
    memset(a + 5 + n + 2 * dims, 0, count * value_size(type));
    arrays_end = a + 4 + n + bytes;
    return a;
}

#define MAX_DIMS 4

static uint8_t read_subscripts(uint16_t* subs) {
    uint8_t dims = 0;
    do {
        int16_t s = eval_int();
        if (s < 0) error(ERR_SUBSCRIPT);
        if (dims == MAX_DIMS) error(ERR_SUBSCRIPT);
        subs[dims++] = s;
    } while (accept(','));
    expect(')');
    return dims;
}

// variable_ref when the name is not a simple variable whose place is known (operand.s).
uint8_t* variable_ref_found(uint8_t* type) {
    uint8_t n, dims, i;
    const uint8_t *at = txt, *name, *end;
    uint16_t subs[MAX_DIMS], sizes[MAX_DIMS], index;
    uint8_t* a;
    // a name in the program text: its place may be known
    VAR_PLACE* place = &var_places[(uint8_t)(uint16_t)at & (VAR_PLACES - 1)];
    if (place->at == at) { // an array's
        txt = place->end + 1;
        *type = place->type;
        n = place->n;
        reading = 0;
        dims = read_subscripts(subs);
        // the subscripts may have made variables, which moves the arrays
        a = place->at == at ? place->ref : find(arrays_start, arrays_end, *type, at, n);
    } else {
        name = read_name(&n, type);
        end = txt;
        if (*txt != '(') {
            a = simple_variable(name, n, *type);
            if (a == nothing) return a;
            n = 0;
        } else {
            txt++;
            reading = 0; // the subscripts may read variables of their own
            dims = read_subscripts(subs);
            a = find(arrays_start, arrays_end, *type, name, n);
            if (!a) { // used before DIM: 0 to 10 in each dimension
                for (i = 0; i < dims; i++)
                    sizes[i] = 11;
                a = make_array(name, n, *type, dims, sizes);
            }
        }
        if (at >= PROG_START && at < kept.prog_end) {
            place->at = at;
            place->end = end;
            place->ref = a;
            place->type = *type;
            place->n = n;
        }
        if (!n) return a;
    }
    if (a[4 + n] != dims) error(ERR_SUBSCRIPT);
    index = 0;
    for (i = dims; i-- > 0;) {
        uint16_t size = *(uint16_t*)(a + 5 + n + 2 * i);
        if (subs[i] >= size) error(ERR_SUBSCRIPT);
        if (index) index *= size;
        index += subs[i];
    }
    i = *type; // the element's size: 2, 3 or 6 bytes, by adding
    n += 5 + 2 * dims;
    subs[0] = index + index;
    if (i != VT_INT) {
        subs[0] += index;
        if (i == VT_NUM) subs[0] += subs[0];
    }
    return a + n + subs[0];
}

void dim_statement(void) {
    do {
        uint8_t n, type, dims, i;
        const uint8_t* name;
        uint16_t sizes[MAX_DIMS];
        skip_spaces();
        name = read_name(&n, &type);
        expect('(');
        dims = read_subscripts(sizes);
        if (find(arrays_start, arrays_end, type, name, n)) error(ERR_REDIMENSIONED);
        for (i = 0; i < dims; i++)
            sizes[i]++;
        make_array(name, n, type, dims, sizes);
    } while (accept(','));
}

void erase_statement(void) {
    do {
        uint8_t n, type;
        const uint8_t* name;
        uint8_t *a, *end;
        uint16_t size;
        skip_spaces();
        name = read_name(&n, &type);
        a = find(arrays_start, arrays_end, type, name, n);
        if (!a) error(ERR_ILLEGAL_FUNCTION);
        end = a + 4 + n + *(uint16_t*)(a + 2 + n);
        size = (uint16_t)(end - a);
        {
            uint8_t* q;
            for (q = MEM_TOP; q > str_bottom;) { // its strings are garbage, the others move down
                uint8_t len = q[-3];
                uint8_t** owner = (uint8_t**)(q - 2);
                if (*owner >= a && *owner < end)
                    *owner = 0;
                else if (*owner >= end && *owner < arrays_end)
                    *owner -= size;
                q -= 3 + len;
            }
        }
        memmove(a, end, arrays_end - end);
        arrays_end -= size;
        forget_variable_places();
    } while (accept(','));
}

void load_value(VALUE* v, const uint8_t* ref, uint8_t type) {
    if (type == VT_STR) {
        v->type = V_STR;
        v->s = (STR*)ref;
    } else {
        v->type = V_NUM;
        if (type == VT_NUM)
            memcpy(&v->n, ref, sizeof(num_t));
        else
            num_from_int(&v->n, *(const int16_t*)ref);
    }
}

void store_value(uint8_t* ref, uint8_t type, VALUE* v) {
    if (type == VT_STR) {
        STR *d = (STR*)ref, *s;
        if (v->type != V_STR) error(ERR_TYPE_MISMATCH);
        s = v->s;
        if (s == d) return;
        // a temporary that owns its string gives it over; anything else is copied
        if (!str_is_temp(s) || !s->len || s->p < str_bottom || s->p >= MEM_TOP ||
            *(STR**)(s->p + s->len + 1) != s) {
            STR* c = str_copy(s);
            str_release(s);
            s = c;
        }
        d->len = s->len;
        d->p = s->p;
        if (s->len) *(STR**)(s->p + s->len + 1) = d;
        str_release(s);
        return;
    }
    if (v->type != V_NUM) error(ERR_TYPE_MISMATCH);
    if (type == VT_NUM)
        memcpy(ref, &v->n, sizeof(num_t));
    else
        *(int16_t*)ref = num_to_int(&v->n);
}
