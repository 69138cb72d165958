#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Writes the winget manifest of a release into OUT (format 1.6, as three
# files: the version, the installers, the default locale), for the NSIS
# installer and the MSI package just made: their download addresses, their
# SHA-256, machine scope, the silent switches. Prints the files' paths.
# Usage: packaging/windows/make-winget.sh VERSION INSTALLER MSI OUT
#
# The files are downloaded from VORLUNA_RELEASE_URL/<file name>, the base
# address where the release will be published; without it the manifest names
# a placeholder address, said in one line, to be set before it is submitted.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
version=${1:?usage: make-winget.sh VERSION INSTALLER MSI OUT}
installer=${2:?usage: make-winget.sh VERSION INSTALLER MSI OUT}
msi=${3:?usage: make-winget.sh VERSION INSTALLER MSI OUT}
out=${4:?usage: make-winget.sh VERSION INSTALLER MSI OUT}
fail() { echo "make-winget.sh: $*" >&2; exit 1; }

[ -f "$installer" ] || fail "$installer not found"
[ -f "$msi" ] || fail "$msi not found"
url=${VORLUNA_RELEASE_URL:-}
if [ -z "$url" ]; then
    url=https://vorluna.invalid/releases/$version
    echo "make-winget.sh: VORLUNA_RELEASE_URL is not set: the winget manifest downloads from the placeholder $url" >&2
fi
url=${url%/}
[[ $url =~ ^https?://[^[:space:]\'\"]+$ ]] || fail "VORLUNA_RELEASE_URL '$url' is no http(s) address"

identifier=Vorluna.Vorluna
publisher="The Vorluna authors"
manifest_version=1.6.0
sha256() { sha256sum "$1" | cut -d' ' -f1 | tr a-f A-F; }
# The MSI's identity, as Windows Installer registers it.
product_code=$(msiinfo export "$msi" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }')
upgrade_code=$(msiinfo export "$msi" Property | tr -d '\r' | awk -F'\t' '$1 == "UpgradeCode" { print $2 }')
if ! [[ $product_code =~ ^\{[0-9A-F-]{36}\}$ && $upgrade_code =~ ^\{[0-9A-F-]{36}\}$ ]]; then
    fail "no product or upgrade code in $msi"
fi
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$here/../../debian/changelog" -S Timestamp)}
release_date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)

mkdir -p "$out"
# header TYPE: the first lines of each file, naming the schema editors check it with.
header() {
    printf '# Created by packaging/windows/make-winget.sh\n'
    # shellcheck disable=SC2016 # $schema is the YAML comment's own word, not a shell variable
    printf '# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s.%s.schema.json\n\n' "$1" "$manifest_version"
}

{
    header version
    cat <<EOF
PackageIdentifier: $identifier
PackageVersion: '$version'
DefaultLocale: en-US
ManifestType: version
ManifestVersion: $manifest_version
EOF
} >"$out/$identifier.yaml"

# Both install for every user and take an administrator: the NSIS installer
# starts itself again elevated, the MSI through Windows Installer. Either
# refuses while the other is installed.
{
    header installer
    cat <<EOF
PackageIdentifier: $identifier
PackageVersion: '$version'
Platform:
- Windows.Desktop
Scope: machine
InstallModes:
- interactive
- silent
UpgradeBehavior: install
ReleaseDate: $release_date
Installers:
- Architecture: x64
  InstallerType: nullsoft
  InstallerUrl: $url/$(basename "$installer")
  InstallerSha256: $(sha256 "$installer")
  InstallerSwitches:
    Silent: /S
    SilentWithProgress: /S
  ElevationRequirement: elevatesSelf
- Architecture: x64
  InstallerType: wix
  InstallerUrl: $url/$(basename "$msi")
  InstallerSha256: $(sha256 "$msi")
  InstallerSwitches:
    Silent: /quiet /norestart
    SilentWithProgress: /passive /norestart
  ElevationRequirement: elevationRequired
  ProductCode: '$product_code'
  AppsAndFeaturesEntries:
  - UpgradeCode: '$upgrade_code'
ManifestType: installer
ManifestVersion: $manifest_version
EOF
} >"$out/$identifier.installer.yaml"

{
    header defaultLocale
    cat <<EOF
PackageIdentifier: $identifier
PackageVersion: '$version'
PackageLocale: en-US
Publisher: $publisher
PackageName: Vorluna
License: GPL-3.0-or-later
Copyright: Copyright (C) $publisher
ShortDescription: A screen saver that animates the Mandelbrot set.
Description: |-
  Vorluna is a screen saver that animates the Mandelbrot set: every frame is
  computed at the full pixel size of the screen, the edge of the set sharpens
  while the colours shift, and each cycle starts with a fresh random gradient.
  Vorluna.scr goes into the Windows system folder, where the Screen Saver
  Settings find it.
Moniker: vorluna
Tags:
- mandelbrot
- fractal
- screensaver
ManifestType: defaultLocale
ManifestVersion: $manifest_version
EOF
} >"$out/$identifier.locale.en-US.yaml"

for file in "$identifier.yaml" "$identifier.installer.yaml" "$identifier.locale.en-US.yaml"; do
    echo "$out/$file"
done
