#pragma once

// The database layer is one shared library for the whole process (host and module link the same copy,
// so there is one default session and one handle registry).
#define CTBDB_EXPORT __attribute__((visibility("default")))
