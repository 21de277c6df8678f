#pragma once

// The registry of the program: a small store of ours for the keys the program writes,
// and answers from the desktop for the keys it only reads.
//
// HKEY_CURRENT_USER lives in "varnikor/registry.json" of the user's config folder.
// A value is written only into a key that exists (CreateRegKey makes one); the key of
// the browser's page setup ("Software\Microsoft\Internet Explorer\PageSetup") exists
// from the start with its usual header and footer. Asking for write or all rights on a
// key fails when the user may not write the store; reading rights still read.
//
// HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT answer, read-only, the shell open commands
// ("SOFTWARE\Classes\<name>\shell\open\command", default value) of:
//   AcroExch.Document, acrobat          the desktop's default application for PDF
//   AcroExch.XDPDoc                     the same for XDP, then PDF
//   rtffile                             the same for RTF
//   http, https                         the desktop's default web browser
// as a command line with "%1" where the file or address goes (see modWinAPi).
// Writes there always fail. Key and value names ignore letter case.

#include <QString>

#include <cstdint>

namespace modReg {

using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

constexpr uint32_t KEY_READ = 0x20019u;
constexpr uint32_t KEY_WRITE = 0x20006u;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003Fu;

// The file that holds the program's own keys.
QString StorePath();

// Reads a text value into text; false (text "") when the key cannot be opened with the
// rights asked for or the value is missing.
bool QueryRegValue(HKEY root, const QString &subKey, const QString &valueName, QString &text,
                   uint32_t access = KEY_ALL_ACCESS);
// The value, or defaultValue when it cannot be read.
QString GetRegString(HKEY root, const QString &subKey, const QString &valueName, const QString &defaultValue);
// Writes a text value into an existing key; false when the key is missing or may not be written.
bool SetRegString(HKEY root, const QString &subKey, const QString &valueName, const QString &data);
// Makes a key (true also when it exists).
bool CreateRegKey(HKEY root, const QString &subKey);
// Removes a value; false when it was not there or the store cannot be written.
bool DeleteRegValue(HKEY root, const QString &subKey, const QString &valueName);

} // namespace modReg
