// The translation unit that GoogleTest's precompiled headers are made with; every
// test program reuses them.
