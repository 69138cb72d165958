// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// resourcecheck [EXE]: reads the resources of a Windows executable back
// through the Windows API, as the shell and the screen-saver host would, and
// checks that they are exactly those of Vorluna.scr: the icon group IDI_ICON1
// of five images, and a version resource with the product's strings in US
// English, Unicode. Without EXE it checks itself, linked with app/vorluna.rc.
//
// Prints one line per check; exits with 0 when all hold, 1 when one fails,
// 2 when EXE cannot be read as an executable.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Raised by expect() alone; wmain() prints it and turns it into the exit status.
int failures = 0;

// Records a failure and returns, so one run reports as many checks as it can. A caller that needs
// the condition for its next step must test it again and leave by itself.
void expect(bool condition, const std::string &what)
{
    std::printf("%s %s\n", condition ? "ok" : "FAIL", what.c_str());
    if (!condition)
        ++failures;
}

// Makes text fit for a one-line report: a unit outside 0x20 to 0x7e becomes '?', so a line break
// inside a resource string cannot split the line.
std::string narrow(const std::wstring &text)
{
    std::string result;
    for (wchar_t c : text)
        result += c >= 0x20 && c < 0x7f ? char(c) : '?';
    return result;
}

// The string table and the translation, exactly.
const wchar_t StringTable[] = L"040904b0";
// Used twice by checkVersion(): name by name as queries, then as a whole map against what the walk
// found, where an additional name fails as well.
const std::map<std::wstring, std::wstring> ExpectedStrings = {
    {L"Comments", L""},
    {L"CompanyName", L""},
    {L"FileDescription", L""},
    {L"FileVersion", L"0.0.0.0"},
    {L"InternalName", L""},
    {L"LegalCopyright", L""},
    {L"LegalTrademarks", L""},
    {L"OriginalFilename", L"Vorluna.scr"},
    {L"ProductName", L"Vorluna"},
    {L"ProductVersion", L"0.0.0.0"},
};
const WORD Language = 0x0409; // US English
// The same pair as in the key of the string table: 0409 is the language, and 04b0 is 1200 in
// hexadecimal.
const WORD CodePage = 1200;   // Unicode (UTF-16)

struct IconEntry
{
    int side;
    int bitCount;
};
// The order matters: entry i is compared with image i of the icon directory, and the length of
// this array is the expected image count.
const IconEntry ExpectedIcons[] = {{16, 32}, {24, 32}, {48, 32}, {32, 8}, {32, 8}};

// One node of the version resource: wLength, wValueLength, wType, the key,
// then the value and the children, each on a 32-bit boundary from 'base'.
struct VersionNode
{
    std::wstring key;
    // The pointers lead into the caller's buffer and hold only as long as it does. In a valid node
    // neither value nor children lies beyond end.
    const BYTE *value = nullptr;
    const BYTE *children = nullptr; // where the children would start
    const BYTE *end = nullptr;
    bool valid = false;
};

// Rounds up to the next multiple of four, counted as an offset from base and not as an address:
// offset 38 gives 41 & ~3 = 40, and 40 stays 40.
const BYTE *aligned(const BYTE *p, const BYTE *base)
{
    return base + ((p - base + 3) & ~std::ptrdiff_t(3));
}

// Parses the node at p, which must end by limit. On any early return valid is still false, and the
// other fields are not to be used.
VersionNode readNode(const BYTE *p, const BYTE *limit, const BYTE *base)
{
    VersionNode node;
    if (limit - p < 6)
        return node;
    WORD length, valueLength, type;
    std::memcpy(&length, p, 2);
    std::memcpy(&valueLength, p + 2, 2);
    std::memcpy(&type, p + 4, 2);
    // The length covers the six header bytes, so a smaller one is malformed. A node may not reach
    // past limit, its parent's end; the minimum also makes childrenOf() move forward with each
    // child.
    if (length < 6 || length > limit - p)
        return node;
    node.end = p + length;
    const BYTE *q = p + 6;
    // The key has no length of its own: it runs to a zero unit, and a node that ends before one is
    // invalid.
    for (;; q += 2) {
        if (node.end - q < 2)
            return node;
        wchar_t c = 0;
        std::memcpy(&c, q, 2);
        if (c == 0)
            break;
        node.key += c;
    }
    // Skips the terminator, then the padding. For VS_VERSION_INFO at offset 0, q stops at 6 + 15 *
    // 2 = 36, the terminator ends at 38, and the value starts at 40.
    node.value = aligned(q + 2, base);
    // Type 1 marks text, whose length counts UTF-16 units; otherwise it counts bytes. "Vorluna"
    // with its terminator has length 8 and takes 16 bytes.
    const std::ptrdiff_t valueBytes = type == 1 ? 2 * valueLength : valueLength;
    node.children = aligned(node.value + valueBytes, base);
    // Rounding up can step past the end of a node that has no value or no children. Pulled back to
    // the end, both read as empty in textOf() and childrenOf().
    if (node.value > node.end)
        node.value = node.end;
    if (node.children > node.end)
        node.children = node.end;
    node.valid = true;
    return node;
}

// Reads the children one after another and stops at the first malformed one, keeping those before
// it. It only ever sets *ok to false, so one flag can gather the result of many calls.
std::vector<VersionNode> childrenOf(const VersionNode &node, const BYTE *base, bool *ok)
{
    std::vector<VersionNode> children;
    for (const BYTE *p = node.children; p < node.end;) {
        const VersionNode child = readNode(p, node.end, base);
        if (!child.valid) {
            *ok = false;
            break;
        }
        children.push_back(child);
        // A child's length leaves out the padding before its next sibling, so the step has to be
        // rounded up.
        p = aligned(child.end, base);
    }
    return children;
}

// A String node's value: UTF-16 up to its terminator or the node's end.
std::wstring textOf(const VersionNode &node)
{
    std::wstring text;
    for (const BYTE *q = node.value; node.end - q >= 2; q += 2) {
        wchar_t c = 0;
        std::memcpy(&c, q, 2);
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

// Checks the version resource in two ways: through VerQueryValueW, as a reader would ask for known
// names, and then by walking the raw nodes to find names nobody asked for.
void checkVersion(const std::wstring &path)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    expect(size > 0, "the file has a version resource");
    if (size == 0)
        return;
    // Owns the bytes that the query results and the nodes below point into, so it must outlive
    // them and keep its size.
    std::vector<BYTE> data(size);
    expect(GetFileVersionInfoW(path.c_str(), 0, size, data.data()), "GetFileVersionInfoW reads it");

    void *pointer = nullptr;
    UINT length = 0;
    // The query "\\" asks for the root's binary value; its length is tested before the cast so
    // that the whole structure can be read.
    const bool fixed = VerQueryValueW(data.data(), L"\\", &pointer, &length) && length >= sizeof(VS_FIXEDFILEINFO);
    expect(fixed, "fixed file info present");
    if (fixed) {
        const auto *info = static_cast<const VS_FIXEDFILEINFO *>(pointer);
        expect(info->dwSignature == 0xFEEF04BD, "fixed file info signature");
        expect(info->dwFileVersionMS == 0 && info->dwFileVersionLS == 0, "binary file version 0.0.0.0");
        expect(info->dwProductVersionMS == 0 && info->dwProductVersionLS == 0, "binary product version 0.0.0.0");
        // A flag bit has meaning only where the mask has it set, so the others are left out.
        expect((info->dwFileFlags & info->dwFileFlagsMask) == 0, "no file flags (debug, pre-release, ...)");
        expect(info->dwFileType == VFT_APP, "file type is an application");
    }

    // What the shell's property page reads: the translation, then each string.
    const bool translation = VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &pointer, &length);
    // The length is in bytes, and one translation is a pair of WORDs, language then code page: 4
    // bytes for one, 8 for two.
    expect(translation && length == 4, "exactly one translation");
    if (translation && length == 4) {
        const auto *words = static_cast<const WORD *>(pointer);
        expect(words[0] == Language && words[1] == CodePage, "translation is US English (0x0409), Unicode (1200)");
    }
    for (const auto &[name, value] : ExpectedStrings) {
        // Gives, for example, \StringFileInfo\040904b0\ProductName.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\") + StringTable + L"\\" + name;
        // Cleared so that nothing from the previous name's lookup can be taken for this one's.
        pointer = nullptr;
        length = 0;
        const bool found = VerQueryValueW(data.data(), query.c_str(), &pointer, &length);
        // The length counts characters, the terminator included when there is text.
        const std::wstring text = found && length > 0 ? std::wstring(static_cast<const wchar_t *>(pointer)) : L"";
        expect(found && text == value,
               narrow(name) + " is \"" + narrow(value) + "\"" + (found ? " (is \"" + narrow(text) + "\")" : " (missing)"));
    }

    // VerQueryValueW only answers for names it is asked about: walk the
    // resource to see that it holds nothing else.
    bool ok = true;
    const BYTE *base = data.data();
    // The buffer bounds the root, and the root's own length bounds the walk: bytes after it are
    // not looked at.
    const VersionNode root = readNode(base, base + size, base);
    expect(root.valid && root.key == L"VS_VERSION_INFO", "the resource starts with VS_VERSION_INFO");
    if (!root.valid)
        return;
    std::set<std::wstring> blocks;
    std::set<std::wstring> tables;
    std::map<std::wstring, std::wstring> strings;
    for (const VersionNode &block : childrenOf(root, base, &ok)) {
        blocks.insert(block.key);
        // The content of VarFileInfo was checked above through its translation; here only the
        // block's name counts.
        if (block.key != L"StringFileInfo")
            continue;
        for (const VersionNode &table : childrenOf(block, base, &ok)) {
            tables.insert(table.key);
            for (const VersionNode &string : childrenOf(table, base, &ok))
                strings[string.key] = textOf(string);
        }
    }
    expect(ok, "the resource is well formed");
    expect(blocks == std::set<std::wstring>{L"StringFileInfo", L"VarFileInfo"},
           "only the blocks StringFileInfo and VarFileInfo");
    // The key is a hexadecimal number, so the case of its letters does not matter. The size is
    // tested first because begin() of an empty set cannot be read.
    expect(tables.size() == 1 && _wcsicmp(tables.begin()->c_str(), StringTable) == 0,
           "one string table, " + narrow(StringTable));
    expect(strings == ExpectedStrings, "no string but the expected ones");
}

// Collects the resource names under each type; checkIcons() passes its address through the context
// argument of the two callbacks below.
struct Resources
{
    std::map<std::wstring, std::vector<std::wstring>> byType;
};

// A resource name is either a string or a small number stored in the pointer itself, which must
// not be read as text. Numbers become "#" and the digits, so RT_ICON gives "#3".
std::wstring resourceName(LPCWSTR name)
{
    if (IS_INTRESOURCE(name))
        return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

// Copies both names into strings, so nothing depends on the pointers after the callback returns.
// Returning TRUE keeps the enumeration going.
BOOL CALLBACK addName(HMODULE, LPCWSTR type, LPWSTR name, LONG_PTR context)
{
    reinterpret_cast<Resources *>(context)->byType[resourceName(type)].push_back(resourceName(name));
    return TRUE;
}

// Starts the inner enumeration for each type, handing on the same context, so a single outer call
// fills the whole map.
BOOL CALLBACK addType(HMODULE module, LPWSTR type, LONG_PTR context)
{
    EnumResourceNamesW(module, type, addName, context);
    return TRUE;
}

#pragma pack(push, 2)
// One entry of the icon directory as stored, 14 bytes long. With the usual alignment the DWORD
// would round the size up to 16, and each entry after the first would be read from the wrong
// offset.
struct GroupIconEntry
{
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

// Checks which resources the module holds, then the icon directory, then each image behind it, and
// last which image Windows picks for a given size.
void checkIcons(HMODULE module)
{
    Resources resources;
    EnumResourceTypesW(module, addType, reinterpret_cast<LONG_PTR>(&resources));
    std::map<std::wstring, size_t> counts;
    for (const auto &[type, names] : resources.byType)
        counts[type] = names.size();
    const std::wstring groupIcon = resourceName(RT_GROUP_ICON);
    const std::wstring icon = resourceName(RT_ICON);
    const std::wstring version = resourceName(RT_VERSION);
    std::string found;
    for (const auto &[type, count] : counts)
        found += " " + narrow(type) + "x" + std::to_string(count);
    // Compares the whole map, so a resource of any further type fails this just as a missing image
    // does.
    expect(counts == std::map<std::wstring, size_t>{{icon, 5}, {groupIcon, 1}, {version, 1}},
           "resources are five icon images, one icon group and one version (found" + found + ")");
    expect(resources.byType[groupIcon] == std::vector<std::wstring>{L"IDI_ICON1"}, "the icon group is IDI_ICON1");

    HRSRC group = FindResourceW(module, L"IDI_ICON1", RT_GROUP_ICON);
    // Each step runs only if the one before it succeeded, so a failed lookup ends as a null
    // directory of size 0.
    HGLOBAL loaded = group ? LoadResource(module, group) : nullptr;
    const auto *directory = static_cast<const BYTE *>(loaded ? LockResource(loaded) : nullptr);
    const DWORD directorySize = group ? SizeofResource(module, group) : 0;
    expect(directory && directorySize >= 6, "IDI_ICON1 found");
    if (!directory || directorySize < 6)
        return;
    // The directory starts with three WORDs: a reserved 0, the type, which is 1 for icons, and the
    // number of images.
    WORD header[3];
    std::memcpy(header, directory, sizeof header);
    const size_t count = header[2];
    // Five images need 6 + 5 * 14 = 76 bytes. The loops below read entries up to count, hence the
    // return when the resource is shorter.
    const bool complete = directorySize >= 6 + count * sizeof(GroupIconEntry);
    expect(header[0] == 0 && header[1] == 1 && complete, "IDI_ICON1 is an icon directory");
    expect(count == std::size(ExpectedIcons), "IDI_ICON1 has five images (has " + std::to_string(count) + ")");
    if (!complete)
        return;
    for (size_t i = 0; i < count && i < std::size(ExpectedIcons); ++i) {
        GroupIconEntry entry;
        // Copied because the bytes need not be aligned for the structure; the third entry starts
        // at 6 + 2 * 14 = 34.
        std::memcpy(&entry, directory + 6 + i * sizeof entry, sizeof entry);
        const IconEntry &expected = ExpectedIcons[i];
        const std::string label = "image " + std::to_string(i + 1) + " (" + std::to_string(expected.side) + "x"
            + std::to_string(expected.side) + ", " + std::to_string(expected.bitCount) + " bits)";
        expect(entry.width == expected.side && entry.height == expected.side && entry.bitCount == expected.bitCount,
               label + ": directory entry");

        // The image itself, as the shell would draw it.
        HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(entry.id), RT_ICON);
        HGLOBAL bits = image ? LoadResource(module, image) : nullptr;
        auto *data = static_cast<BYTE *>(bits ? LockResource(bits) : nullptr);
        const DWORD dataSize = image ? SizeofResource(module, image) : 0;
        // Zeroed so that an image that is absent or too short fails the header check instead of
        // leaving it undefined values.
        BITMAPINFOHEADER bitmap = {};
        if (data && dataSize >= sizeof bitmap)
            std::memcpy(&bitmap, data, sizeof bitmap);
        // An icon's bitmap header counts the rows of the colour image and of its mask together, so
        // the 48-pixel image has a height of 96.
        expect(bitmap.biWidth == expected.side && bitmap.biHeight == 2 * expected.side
                   && bitmap.biBitCount == expected.bitCount,
               label + ": bitmap header");
        // With 0 for both sizes and no LR_DEFAULTSIZE, the icon keeps the size of its data, which
        // is what the check below measures.
        HICON handle = data ? CreateIconFromResourceEx(data, dataSize, TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR)
                            : nullptr;
        // Starts with null handles, so the clean-up below works even when no icon was made.
        ICONINFO info = {};
        BITMAP color = {};
        const bool made = handle && GetIconInfo(handle, &info) && info.hbmColor
            && GetObjectW(info.hbmColor, sizeof color, &color);
        expect(made && color.bmWidth == expected.side && color.bmHeight == expected.side,
               label + ": makes an icon of its size");
        // GetIconInfo makes new bitmaps that belong to the caller; destroying the icon does not
        // free them.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        if (handle)
            DestroyIcon(handle);
    }

    // The sizes the shell asks for pick their own image.
    for (int side : {16, 24, 32, 48}) {
        // Returns the resource number of the best fitting image, not its position, so the loop
        // looks for the entry with that number and compares its width.
        const int id = LookupIconIdFromDirectoryEx(const_cast<BYTE *>(directory), TRUE, side, side, LR_DEFAULTCOLOR);
        bool match = false;
        for (size_t i = 0; i < count; ++i) {
            GroupIconEntry entry;
            std::memcpy(&entry, directory + 6 + i * sizeof entry, sizeof entry);
            match = match || (entry.id == id && entry.width == side);
        }
        expect(match, "a " + std::to_string(side) + "x" + std::to_string(side) + " request picks that size");
    }
    expect(LoadIconW(module, L"IDI_ICON1") != nullptr, "LoadIconW loads IDI_ICON1");
}

} // namespace

// Both checks look at the same executable by different routes: checkVersion() opens it by path,
// checkIcons() uses the loaded module. So path and module must name the same file in either
// branch.
int wmain(int argc, wchar_t *argv[])
{
    std::wstring path;
    HMODULE module = nullptr;
    if (argc > 2) {
        std::fprintf(stderr, "usage: resourcecheck [EXE]\n");
        return 2;
    }
    if (argc == 2) {
        path = argv[1];
        // As data only: nothing of the file runs, and any file can be inspected.
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    } else {
        wchar_t self[MAX_PATH];
        // The returned length does not count the terminator, so it is the number of characters to
        // copy.
        const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
        path.assign(self, length);
        module = GetModuleHandleW(nullptr);
    }
    if (!module) {
        std::fprintf(stderr, "resourcecheck: cannot load '%s' (error %lu)\n", narrow(path).c_str(), GetLastError());
        return 2;
    }
    std::printf("checking %s\n", narrow(path).c_str());
    checkVersion(path);
    checkIcons(module);
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
