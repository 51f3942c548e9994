// Shared test code lives beside this file.
