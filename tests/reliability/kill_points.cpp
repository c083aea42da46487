#include "kill_points.h"

// No <cstdio> or <unistd.h> here: this file defines rename() and link()
// itself, and their declarations would only get in the way.
#include <sqlcipher/sqlite3.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>

#include <atomic>

namespace crash {

namespace {

std::atomic<bool> g_armed{false};
std::atomic<long> g_steps{0};
std::atomic<long> g_statements{0};
long g_killAt = 0;

void fileStep()
{
    if (!g_armed.load(std::memory_order_relaxed))
        return;
    if (g_steps.fetch_add(1) + 1 == g_killAt)
        raise(SIGKILL);
}

// A statement sent to a server: a step, counted apart as well.
void statementStep()
{
    if (g_armed.load(std::memory_order_relaxed))
        g_statements.fetch_add(1);
    fileStep();
}

// SQLite's own calls, as its unix file layer had them before we came.
using WriteCall = ssize_t (*)(int, const void*, size_t);
using PwriteCall = ssize_t (*)(int, const void*, size_t, off_t);
using TruncateCall = int (*)(int, off_t);
using UnlinkCall = int (*)(const char*);
WriteCall g_write;
PwriteCall g_pwrite;
PwriteCall g_pwrite64;  // off_t is 64 bits wide on this platform
TruncateCall g_ftruncate;
UnlinkCall g_unlink;

ssize_t stepWrite(int fd, const void* data, size_t size)
{
    fileStep();
    return g_write(fd, data, size);
}

ssize_t stepPwrite(int fd, const void* data, size_t size, off_t offset)
{
    fileStep();
    return g_pwrite(fd, data, size, offset);
}

ssize_t stepPwrite64(int fd, const void* data, size_t size, off_t offset)
{
    fileStep();
    return g_pwrite64(fd, data, size, offset);
}

int stepFtruncate(int fd, off_t size)
{
    fileStep();
    return g_ftruncate(fd, size);
}

int stepUnlink(const char* path)
{
    fileStep();
    return g_unlink(path);
}

// Replaces one call of SQLite's unix layer; a call this build of SQLite
// does not use (its slot is empty) stays as it is.
template <typename Call>
void replace(sqlite3_vfs* vfs, const char* name, Call& original, Call ours)
{
    sqlite3_syscall_ptr current = vfs->xGetSystemCall(vfs, name);
    if (!current)
        return;
    original = reinterpret_cast<Call>(current);
    vfs->xSetSystemCall(vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(ours));
}

}  // namespace

void installFileSteps()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    replace(vfs, "write", g_write, &stepWrite);
    replace(vfs, "pwrite", g_pwrite, &stepPwrite);
    replace(vfs, "pwrite64", g_pwrite64, &stepPwrite64);
    replace(vfs, "ftruncate", g_ftruncate, &stepFtruncate);
    replace(vfs, "unlink", g_unlink, &stepUnlink);
}

void armFileSteps(long killAt)
{
    g_killAt = killAt;
    g_steps.store(0);
    g_statements.store(0);
    g_armed.store(true);
}

void disarmFileSteps()
{
    g_armed.store(false);
}

long fileSteps()
{
    return g_steps.load();
}

long statementSteps()
{
    return g_statements.load();
}


}  // namespace crash

// The file handling around the database (restore's hard link and rename)
// calls the C library directly. These definitions stand in front of the C
// library's for the whole program; unarmed they only pass the call on.
extern "C" int rename(const char* from, const char* to) noexcept
{
    crash::fileStep();
    using Call = int (*)(const char*, const char*);
    static const Call real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

extern "C" int link(const char* from, const char* to) noexcept
{
    crash::fileStep();
    using Call = int (*)(const char*, const char*);
    static const Call real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "link"));
    return real(from, to);
}

// The statements sent to a server, the same way in front of libpq.
struct pg_conn;
struct pg_result;

extern "C" pg_result* PQexec(pg_conn* connection, const char* sql)
{
    crash::statementStep();
    using Call = pg_result* (*)(pg_conn*, const char*);
    static const Call real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "PQexec"));
    return real(connection, sql);
}

extern "C" pg_result* PQexecParams(pg_conn* connection, const char* sql, int count, const unsigned int* types,
                                   const char* const* values, const int* lengths, const int* formats, int resultFormat)
{
    crash::statementStep();
    using Call = pg_result* (*)(pg_conn*, const char*, int, const unsigned int*, const char* const*, const int*,
                                const int*, int);
    static const Call real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "PQexecParams"));
    return real(connection, sql, count, types, values, lengths, formats, resultFormat);
}
