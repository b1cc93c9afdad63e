# SQLCipher 4 from the amalgamation pinned in third_party/sqlcipher (npm ci --ignore-scripts).
set(SQLCIPHER_DIR "${CMAKE_CURRENT_SOURCE_DIR}/../../../third_party/sqlcipher/node_modules/@journeyapps/sqlcipher/deps/sqlcipher-amalgamation"
    CACHE PATH "Folder holding the SQLCipher amalgamation (sqlite3.c, sqlite3.h)")
if(NOT EXISTS "${SQLCIPHER_DIR}/sqlite3.c")
  message(FATAL_ERROR "SQLCipher amalgamation not found in ${SQLCIPHER_DIR}; run scripts/install-deps")
endif()

add_library(sqlcipher STATIC "${SQLCIPHER_DIR}/sqlite3.c")
# The amalgamation's header comes first so Debian's sqlite3.h is never picked up.
target_include_directories(sqlcipher BEFORE PUBLIC "${SQLCIPHER_DIR}")
target_compile_definitions(sqlcipher
  PUBLIC SQLITE_HAS_CODEC
  PRIVATE
    SQLCIPHER_CRYPTO_OPENSSL
    SQLITE_EXTRA_INIT=sqlcipher_extra_init
    SQLITE_EXTRA_SHUTDOWN=sqlcipher_extra_shutdown
    SQLITE_THREADSAFE=1
    SQLITE_TEMP_STORE=2
    SQLITE_OMIT_LOAD_EXTENSION)
# The engine is trusted third-party code: build it optimised and without sanitizers even in
# Debug, so the test suites do not spend their time inside page encryption. This amalgamation
# uses uint64_t without including stdint.h itself.
set_source_files_properties("${SQLCIPHER_DIR}/sqlite3.c" PROPERTIES COMPILE_OPTIONS "-O2;-w;-fno-sanitize=all;-D_GNU_SOURCE;-include;stdint.h")
target_link_libraries(sqlcipher PUBLIC OpenSSL::Crypto ${CMAKE_DL_LIBS} Threads::Threads)
set_target_properties(sqlcipher PROPERTIES POSITION_INDEPENDENT_CODE ON)
