/*
 * The R10 pH register module's entry points ("R10 - Registro de pH em Meias Carcaças").
 *
 * The host loads the library, calls DBSyncXE with the connection block, optionally
 * SetEmpresa, then Ex_F_RMapaRegistroPHV6 any number of times, then LibExit once, and
 * unloads the library. Every call is made on the host's user-interface thread.
 *
 * Failures: no exception ever leaves these functions. Each returns NULL when it succeeded
 * and otherwise the failure's message (UTF-8, NUL-terminated, owned by the module and valid
 * until the next call into the module). A host written for the original interface, which
 * declared the functions without a result, simply ignores it: on both i386 and x86-64 the
 * result travels in a register the caller does not read.
 *
 * Calling conventions: on i386, DBSyncXE and Ex_F_RMapaRegistroPHV6 use regparm(3) (the
 * first three 32-bit arguments in EAX, EDX, ECX) and SetEmpresa stdcall; on x86-64 all four
 * use the platform's C convention.
 */
#ifndef R10PH_H
#define R10PH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__i386__)
#define R10PH_REGISTER __attribute__((regparm(3)))
#define R10PH_STDCALL __attribute__((stdcall))
#else
#define R10PH_REGISTER
#define R10PH_STDCALL
#endif

#define R10PH_EXPORT __attribute__((visibility("default")))

/* Hands the module the connection block and opens its database session. The first two
 * arguments are ignored; block is the NUL-terminated "NAME=value" text (a null pointer
 * counts as an empty block). */
R10PH_EXPORT const char* R10PH_REGISTER DBSyncXE(int32_t ignored1, int32_t ignored2,
                                                 const char* block);

/* Switches the database session to another company. */
R10PH_EXPORT const char* R10PH_STDCALL SetEmpresa(double codigo);

/* Opens the pH register report window; the low 8 bits of modal non-zero mean modal. */
R10PH_EXPORT const char* R10PH_REGISTER Ex_F_RMapaRegistroPHV6(int32_t ignored, int32_t modal);

/* Frees what the module created at load. A second call does nothing. */
R10PH_EXPORT const char* LibExit(void);

/* The same signatures as function pointer types, for hosts that load the module at run time. */
typedef const char* (R10PH_REGISTER *R10PH_DBSyncXE)(int32_t, int32_t, const char*);
typedef const char* (R10PH_STDCALL *R10PH_SetEmpresa)(double);
typedef const char* (R10PH_REGISTER *R10PH_Ex_F_RMapaRegistroPHV6)(int32_t, int32_t);
typedef const char* (*R10PH_LibExit)(void);

#ifdef __cplusplus
}
#endif

#endif
