# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The winget manifest that package_make made (winget/ beside the release
# files): three files of format 1.6 whose fields have the names, types,
# patterns, lengths and values that format allows, and no other field; one
# package, version and locale across them; the NSIS installer and the MSI,
# each downloaded by its own file name, with the SHA-256 of the file made
# beside it, the MSI with its product code. Made again with a base address,
# the files are downloaded from there; without one, a placeholder and one line.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

version=${VORLUNA_VERSION:?project version}
packages=$(cd "$BIN/.." && pwd)/packages
installer=$packages/vorluna-$version-setup.exe
msi=$packages/vorluna-$version-x64.msi
if [ ! -f "$msi" ]; then
    [ -f "${VORLUNA_WINDOWS_BIN:-}/Vorluna.scr" ] || skip "no Windows build"
    command -v wixl >/dev/null || skip "wixl is not installed"
    fail "$msi not found (made by the package_make test)"
fi
python3 -c 'import yaml' 2>/dev/null || skip "python3-yaml is not installed"

# check_manifest FOLDER BASE: the manifest in FOLDER, checked against the
# format and the release files; BASE is the download address expected, or
# "" for any.
check_manifest() {
    python3 - "$1" "$2" "$version" "$installer" "$msi" \
        "$(msiinfo export "$msi" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }')" <<'EOF'
import datetime, hashlib, os, re, sys
import yaml

folder, base, version, installer, msi, product_code = sys.argv[1:]
errors = []

# The format's fields, as winget's schemas for 1.6.0 have them: a field is
# (type, rule), the rule a pattern, a list of allowed values, or a length
# range; lists and objects name their items' or fields' rules.
def text(low=1, high=None, pattern=None):
    return ('str', (low, high, pattern))
def choice(*values):
    return ('str', list(values))
def many(item, most):
    return ('list', (item, most))
def record(fields, required=()):
    return ('dict', (fields, set(required)))

NO_CONTROL = r'[^\\/:*?"<>|\x01-\x1f]'
IDENTIFIER = text(1, 128, r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}$')
VERSION = text(1, 128, '^' + NO_CONTROL + '+$')
LOCALE = text(1, 20, r'^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$')
MANIFEST_VERSION = text(5, None, r'^1\.6\.0$')
URL = text(1, 2048, r'^[Hh][Tt][Tt][Pp][Ss]?://.+$')
SHA256 = text(64, 64, r'^[A-Fa-f0-9]{64}$')
SWITCH = text(1, 512)
CODE = text(1, 255)
INSTALLER_TYPE = choice('msix', 'msi', 'appx', 'exe', 'zip', 'inno', 'nullsoft', 'wix', 'burn', 'pwa', 'portable')
COMMON = {
    'Platform': many(choice('Windows.Desktop', 'Windows.Universal'), 2),
    'MinimumOSVersion': text(1, None, r'^\d+(\.\d+){0,3}$'),
    'InstallerType': INSTALLER_TYPE,
    'Scope': choice('user', 'machine'),
    'InstallModes': many(choice('interactive', 'silent', 'silentWithProgress'), 3),
    'InstallerSwitches': record({name: SWITCH for name in
                                 ('Silent', 'SilentWithProgress', 'Interactive', 'InstallLocation', 'Log', 'Upgrade', 'Custom')}),
    'UpgradeBehavior': choice('install', 'uninstallPrevious', 'deny'),
    'ReleaseDate': ('date', None),
    'ElevationRequirement': choice('elevationRequired', 'elevationProhibited', 'elevatesSelf'),
    'ProductCode': CODE,
    'AppsAndFeaturesEntries': many(record({'DisplayName': text(1, 256), 'Publisher': text(1, 256),
                                           'DisplayVersion': text(1, 128), 'ProductCode': CODE,
                                           'UpgradeCode': CODE, 'InstallerType': INSTALLER_TYPE}), 128),
}
INSTALLER = record(dict(COMMON, Architecture=choice('x86', 'x64', 'arm', 'arm64', 'neutral'),
                        InstallerUrl=URL, InstallerSha256=SHA256),
                   ('Architecture', 'InstallerUrl', 'InstallerSha256'))
HEAD = {'PackageIdentifier': IDENTIFIER, 'PackageVersion': VERSION, 'ManifestVersion': MANIFEST_VERSION}
FORMATS = {
    'version': record(dict(HEAD, DefaultLocale=LOCALE, ManifestType=choice('version')),
                      ('PackageIdentifier', 'PackageVersion', 'DefaultLocale', 'ManifestType', 'ManifestVersion')),
    'installer': record(dict(HEAD, **COMMON, Installers=many(INSTALLER, 1024), ManifestType=choice('installer')),
                        ('PackageIdentifier', 'PackageVersion', 'Installers', 'ManifestType', 'ManifestVersion')),
    'defaultLocale': record(dict(HEAD, PackageLocale=LOCALE, Publisher=text(2, 256), PackageName=text(2, 256),
                                 License=text(3, 512), Copyright=text(3, 512), ShortDescription=text(3, 256),
                                 Description=text(3, 10000), Moniker=text(1, 40), Tags=many(text(1, 40), 16),
                                 PublisherUrl=URL, PackageUrl=URL, LicenseUrl=URL, ManifestType=choice('defaultLocale')),
                            ('PackageIdentifier', 'PackageVersion', 'PackageLocale', 'Publisher', 'PackageName',
                             'License', 'ShortDescription', 'ManifestType', 'ManifestVersion')),
}

def check(where, value, rule):
    kind, detail = rule
    if kind == 'str':
        if not isinstance(value, str):
            return errors.append(f'{where}: {value!r} is no string')
        if isinstance(detail, list):
            if value not in detail:
                errors.append(f'{where}: {value!r} is none of {detail}')
            return
        low, high, pattern = detail
        if len(value) < low or (high and len(value) > high):
            errors.append(f'{where}: {len(value)} characters')
        if pattern and not re.search(pattern, value):
            errors.append(f'{where}: {value!r} does not match {pattern}')
    elif kind == 'date':
        if not isinstance(value, datetime.date) and not re.fullmatch(r'\d{4}-\d\d-\d\d', str(value)):
            errors.append(f'{where}: {value!r} is no date')
    elif kind == 'list':
        item, most = detail
        if not isinstance(value, list) or not value or len(value) > most:
            return errors.append(f'{where}: {value!r} is no list of 1 to {most} items')
        if item[0] != 'dict' and len(set(map(str, value))) != len(value):
            errors.append(f'{where}: items repeat')
        for index, each in enumerate(value):
            check(f'{where}[{index}]', each, item)
    else:
        fields, required = detail
        if not isinstance(value, dict):
            return errors.append(f'{where}: {value!r} is no mapping')
        for name in sorted(required - set(value)):
            errors.append(f'{where}: no {name}')
        for name, each in value.items():
            if name not in fields:
                errors.append(f'{where}: {name} is no field of the format')
            else:
                check(f'{where}.{name}', each, fields[name])

manifests = {}
for name in sorted(os.listdir(folder)):
    with open(os.path.join(folder, name), encoding='utf-8') as stream:
        data = yaml.safe_load(stream)
    kind = data.get('ManifestType') if isinstance(data, dict) else None
    if kind not in FORMATS or kind in manifests:
        errors.append(f'{name}: ManifestType {kind!r}')
        continue
    check(name, data, FORMATS[kind])
    manifests[kind] = (name, data)
if sorted(manifests) != sorted(FORMATS):
    errors.append(f'the manifests are {sorted(manifests)}')
else:
    package = manifests['version'][1]['PackageIdentifier']
    locale = manifests['version'][1]['DefaultLocale']
    expected = {'version': f'{package}.yaml', 'installer': f'{package}.installer.yaml',
                'defaultLocale': f'{package}.locale.{locale}.yaml'}
    for kind, (name, data) in manifests.items():
        if data.get('PackageIdentifier') != package or data.get('PackageVersion') != version:
            errors.append(f'{name}: {data.get("PackageIdentifier")} {data.get("PackageVersion")}, not {package} {version}')
        if name != expected[kind]:
            errors.append(f'{name}: the {kind} manifest is called {expected[kind]}')
    if manifests['defaultLocale'][1].get('PackageLocale') != locale:
        errors.append(f'the default locale is {locale}, the locale manifest\'s another')

    # The release's two packages, each once.
    top = manifests['installer'][1]
    files = {os.path.basename(installer): ('nullsoft', '/S'), os.path.basename(msi): ('wix', '/quiet /norestart')}
    seen = []
    for entry in top.get('Installers', []):
        url = entry.get('InstallerUrl', '')
        name = url.rsplit('/', 1)[-1]
        seen.append(name)
        if name not in files:
            errors.append(f'{url} is no release file')
            continue
        path = os.path.join(os.path.dirname(installer), name)
        with open(path, 'rb') as stream:
            digest = hashlib.sha256(stream.read()).hexdigest()
        if str(entry.get('InstallerSha256', '')).lower() != digest:
            errors.append(f'{name}: InstallerSha256 {entry.get("InstallerSha256")}, the file\'s is {digest}')
        if base and url != f'{base}/{name}':
            errors.append(f'{name}: InstallerUrl {url}, not under {base}')
        kind, silent = files[name]
        if entry.get('InstallerType', top.get('InstallerType')) != kind:
            errors.append(f'{name}: not of type {kind}')
        if entry.get('Scope', top.get('Scope')) != 'machine':
            errors.append(f'{name}: not of machine scope')
        if entry.get('InstallerSwitches', {}).get('Silent') != silent:
            errors.append(f'{name}: its silent switch is not {silent}')
        if kind == 'wix' and entry.get('ProductCode') != product_code:
            errors.append(f'{name}: ProductCode {entry.get("ProductCode")}, the package\'s is {product_code}')
    if sorted(seen) != sorted(files):
        errors.append(f'the installers are {seen}, not {sorted(files)}')

for error in errors:
    print(error)
sys.exit(1 if errors else 0)
EOF
}

check_manifest "$packages/winget" "" >"$WORK/check" 2>&1 || fail "the release's winget manifest:
$(cat "$WORK/check")"
echo "ok the winget manifest has the format's fields, and the release files' names and hashes"

base=https://downloads.vorluna.invalid/v$version
VORLUNA_RELEASE_URL=$base/ "$SRC/packaging/windows/make-winget.sh" "$version" "$installer" "$msi" "$WORK/given" \
    >/dev/null 2>"$WORK/err" || fail "make-winget.sh with an address: $(cat "$WORK/err")"
[ ! -s "$WORK/err" ] || fail "make-winget.sh with an address says: $(cat "$WORK/err")"
check_manifest "$WORK/given" "$base" >"$WORK/check" 2>&1 || fail "with VORLUNA_RELEASE_URL: $(cat "$WORK/check")"
env -u VORLUNA_RELEASE_URL "$SRC/packaging/windows/make-winget.sh" "$version" "$installer" "$msi" "$WORK/none" \
    >/dev/null 2>"$WORK/err" || fail "make-winget.sh without an address: $(cat "$WORK/err")"
if [ "$(wc -l <"$WORK/err")" -ne 1 ] || ! grep -q 'VORLUNA_RELEASE_URL.*placeholder' "$WORK/err"; then
    fail "without VORLUNA_RELEASE_URL make-winget.sh says: '$(cat "$WORK/err")'"
fi
code=0
VORLUNA_RELEASE_URL=ftp://vorluna.invalid "$SRC/packaging/windows/make-winget.sh" "$version" "$installer" "$msi" \
    "$WORK/ftp" >/dev/null 2>"$WORK/err" || code=$?
[ "$code" -eq 1 ] || fail "VORLUNA_RELEASE_URL=ftp://... : exit code $code"
echo "ok VORLUNA_RELEASE_URL sets the download address; without it, a placeholder and one line; ftp:// is refused"
