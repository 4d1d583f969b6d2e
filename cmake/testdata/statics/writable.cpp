// Writable statics the rule-statics check must report, beside data it
// must pass (read-only, relocated once by the loader, or allow-listed).
int hits;
int limit = 7;
thread_local int depth;
const int table[] = {1, 2, 3};
const char *const names[] = {"one", "two"};
int allowed_counter;

int touchAll(int i) {
    ++depth;
    ++allowed_counter;
    hits += table[i % 3];
    return hits < limit ? names[i % 2][0] : 0;
}
