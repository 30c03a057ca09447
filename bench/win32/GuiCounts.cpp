// Prints the GDI and USER object counts and the private memory of the process that owns the
// top-level window with the given caption: "gdi N user N private BYTES", private -1 where the
// system does not tell. Where GetGuiResources answers nothing (Wine), GDI objects are counted in
// the process's own GDI handle table, which its process environment block points to, and USER
// objects are the process's windows, top-level and child.
#include <windows.h>
// After windows.h, which they need.
#include <psapi.h>
#include <winternl.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Wine's handle table: 65,536 entries of 24 bytes, the object's type in byte 14, 0 when free.
constexpr std::size_t kTableEntries = 0x10000;
constexpr std::size_t kEntryBytes = 24;
constexpr std::size_t kTypeOffset = 14;
// Where a 32-bit process environment block keeps the table's address.
constexpr std::size_t kPebTableOffset = 0x94;

long gdiObjectsInTable(HANDLE process)
{
    PROCESS_BASIC_INFORMATION basic{};
    using Query = NTSTATUS(WINAPI *)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<Query>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    if (query == nullptr ||
        query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) {
        return -1;
    }
    std::uint32_t table = 0;
    const auto *peb = static_cast<const char *>(static_cast<void *>(basic.PebBaseAddress));
    if (!ReadProcessMemory(process, peb + kPebTableOffset, &table, sizeof table, nullptr) ||
        table == 0) {
        return -1;
    }
    std::vector<unsigned char> entries(kTableEntries * kEntryBytes);
    if (!ReadProcessMemory(process, reinterpret_cast<const void *>(std::uintptr_t{table}),
                           entries.data(), entries.size(), nullptr)) {
        return -1;
    }
    long count = 0;
    for (std::size_t i = 0; i < kTableEntries; ++i) {
        count += entries[i * kEntryBytes + kTypeOffset] != 0 ? 1 : 0;
    }
    return count;
}

struct WindowCount
{
    DWORD processId;
    long count;
};

BOOL CALLBACK countChild(HWND, LPARAM data)
{
    ++reinterpret_cast<WindowCount *>(data)->count;
    return TRUE;
}

BOOL CALLBACK countTopLevel(HWND window, LPARAM data)
{
    auto *windows = reinterpret_cast<WindowCount *>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == windows->processId) {
        ++windows->count;
        EnumChildWindows(window, countChild, data);
    }
    return TRUE;
}

long windowsOf(DWORD processId)
{
    WindowCount windows{processId, 0};
    EnumWindows(countTopLevel, reinterpret_cast<LPARAM>(&windows));
    return windows.count;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fputs("usage: GuiCounts CAPTION\n", stderr);
        return 2;
    }
    HWND window = FindWindowW(nullptr, argv[1]);
    DWORD processId = 0;
    if (window == nullptr || GetWindowThreadProcessId(window, &processId) == 0) {
        std::fputs("no such window\n", stderr);
        return 1;
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (process == nullptr) {
        std::fputs("cannot open the process\n", stderr);
        return 1;
    }
    long gdi = static_cast<long>(GetGuiResources(process, GR_GDIOBJECTS));
    long user = static_cast<long>(GetGuiResources(process, GR_USEROBJECTS));
    if (gdi == 0) {
        gdi = gdiObjectsInTable(process);
    }
    if (user == 0) {
        user = windowsOf(processId);
    }
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    long privateBytes = -1;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&memory),
                             sizeof memory) &&
        memory.PrivateUsage != 0) {
        privateBytes = static_cast<long>(memory.PrivateUsage);
    }
    std::printf("gdi %ld user %ld private %ld\n", gdi, user, privateBytes);
    CloseHandle(process);
    return 0;
}
