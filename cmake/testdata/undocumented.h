/* What the documentation check must refuse: ulxBare has no comment of
 * its own (the one above ulxShared belongs to it alone). */
int notAFunction;

/* Documented. */
int ulxDocumented(void);
/* Documented too. */
int ulxShared(int a,
              int b);
int ulxBare(void);
