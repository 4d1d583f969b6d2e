// Checks and look-ups over the generated schema tables.
#include <rulix/chart_schema.h>

#include <cstring>

// Returns 1 if both streams have these sizes; a phone row has 14 bytes, of which 13 are copied.
int viasizes() {
    const StreamTableStruct &inp = vstmtbl[stm::inp];
    const StreamTableStruct &phone = vstmtbl[stm::phone];
    return inp.feature_row_size == 3 && inp.feature_copy_len == 3 && phone.feature_row_size == 14 &&
           phone.feature_copy_len == 13;
}

// The match is exact, including case; -1 covers a bad stream or field, a null or unknown name, and
// a nameless field.
int chartValueIndex(int stream, int field, const char *name) {
    if (stream < 0 || stream >= stm::kCount || !name) return -1;
    const StreamTableStruct &st = vstmtbl[stream];
    if (field < 0 || field >= st.field_count) return -1;
    const FieldDescStruct &fd = st.fields[field];
    if (!fd.values) return -1;
    for (int i = 0; i < fd.nvalues; i++)
        if (std::strcmp(fd.values[i], name) == 0) return i;
    return -1;
}
