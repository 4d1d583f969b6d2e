// Minimal forms of the sub-states that belong to the engine boundary (the
// synthesizer state and the engine link). Each goes when the engine
// boundary defines it.
#include <rulix/rulix_proc.h>

int dlang_new(Rulix_This_Struct *) {
    return 0;
}
void dlang_delete(Rulix_This_Struct *self) {
    if (self) self->synth = nullptr;
}
int vellac_new(Rulix_This_Struct *) {
    return 0;
}
void vellac_delete(Rulix_This_Struct *self) {
    if (self) self->link = nullptr;
}
