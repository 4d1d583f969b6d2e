// A folder the order does not name: the check must say so.
