/* library_stubs: the rest of the library that the loaders' and the player's source files
 * refer to (files on disk, compression, text encodings, configuration, drivers). The fuzzed
 * paths never call any of it; a call would be a fault, and says which. The declarations
 * here do not repeat the library's own: only the names matter to the linker. */
#include <stddef.h>

#include "tests/fuzz/library_support.h"

#define UNEXPECTED(name) \
  void name(void);       \
  void name(void) { FuzzFault("unexpected call: " #name); }

UNEXPECTED(_add_exit_func)
UNEXPECTED(_remove_exit_func)
UNEXPECTED(_al_file_isok)
UNEXPECTED(_al_file_size_ex)
UNEXPECTED(_al_file_time)
UNEXPECTED(_al_getdcwd)
UNEXPECTED(_al_lzss_incomplete_state)
UNEXPECTED(_al_sane_strncpy)
UNEXPECTED(_al_strdup)
UNEXPECTED(_al_ustrdup)
UNEXPECTED(al_findclose)
UNEXPECTED(al_findfirst)
UNEXPECTED(al_findnext)
UNEXPECTED(create_lzss_pack_data)
UNEXPECTED(create_lzss_unpack_data)
UNEXPECTED(do_uconvert)
UNEXPECTED(free_lzss_pack_data)
UNEXPECTED(free_lzss_unpack_data)
UNEXPECTED(get_config_hex)
UNEXPECTED(get_config_id)
UNEXPECTED(get_config_int)
UNEXPECTED(get_config_text)
UNEXPECTED(get_executable_name)
UNEXPECTED(get_palette)
UNEXPECTED(getb_depth)
UNEXPECTED(getg_depth)
UNEXPECTED(getr_depth)
UNEXPECTED(lzss_read)
UNEXPECTED(lzss_write)
UNEXPECTED(uconvert_size)
UNEXPECTED(ucwidth)
UNEXPECTED(ugetat)
UNEXPECTED(uinsert)
UNEXPECTED(uoffset)
UNEXPECTED(uremove)
UNEXPECTED(usetat)
UNEXPECTED(ustrchr)
UNEXPECTED(ustrcmp)
UNEXPECTED(ustricmp)
UNEXPECTED(ustrlen)
UNEXPECTED(ustrpbrk)
UNEXPECTED(ustrrchr)
UNEXPECTED(ustrsize)
UNEXPECTED(ustrsizez)
UNEXPECTED(ustrstr)
UNEXPECTED(ustrtol)
UNEXPECTED(ustrzcat)
UNEXPECTED(ustrzcpy)
UNEXPECTED(ustrzncpy)
UNEXPECTED(utolower)
UNEXPECTED(uwidth)

/* The text encoding's readers and writers are function pointers in the library. */
UNEXPECTED(unexpected_text_function)
void (*ugetc)(void) = unexpected_text_function;
void (*ugetx)(void) = unexpected_text_function;
void (*ugetxc)(void) = unexpected_text_function;
void (*usetc)(void) = unexpected_text_function;

/* The driver lists sound start-up walks, and the system driver: never reached. */
void *_al_linker_midi = NULL;
char _digi_driver_list[64];
char _midi_driver_list[64];
void *system_driver = NULL;
