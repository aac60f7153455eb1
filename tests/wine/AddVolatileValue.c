/* Writes one value below HKEY_LOCAL_MACHINE, creating missing keys as volatile ones:
     AddVolatileValue.exe KEY VALUE TYPE HEXBYTES
   HKLM\HARDWARE is volatile, and `reg add` can only create stable keys, which the registry
   refuses below a volatile one; the resource map lives there. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: AddVolatileValue KEY VALUE TYPE HEXBYTES\n");
        return 2;
    }
    BYTE data[1024];
    size_t size = 0;
    for (const char* hex = argv[4]; hex[0] && hex[1] && size < sizeof data; hex += 2)
        data[size++] = (BYTE)strtoul((char[]){hex[0], hex[1], 0}, NULL, 16);
    HKEY key;
    LONG rc = RegCreateKeyExA(HKEY_LOCAL_MACHINE, argv[1], 0, NULL, REG_OPTION_VOLATILE, KEY_SET_VALUE, NULL, &key,
                              NULL);
    if (rc == ERROR_SUCCESS) {
        rc = RegSetValueExA(key, argv[2], 0, strtoul(argv[3], NULL, 0), data, (DWORD)size);
        RegCloseKey(key);
    }
    if (rc != ERROR_SUCCESS) {
        fprintf(stderr, "AddVolatileValue: %s\\%s: error %ld\n", argv[1], argv[2], rc);
        return 1;
    }
    printf("%s\\%s: %u bytes\n", argv[1], argv[2], (unsigned)size);
    return 0;
}
