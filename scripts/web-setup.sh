#!/usr/bin/env bash
# Installs what the web build needs on Debian 12 (through sudo when not root): Debian's
# Emscripten, the tools that unpack Debian's source packages, the fonts the page bundles, and
# a deb-src entry for bookworm in a file of its own under /etc/apt/sources.list.d/ (so that
# `apt-get source` finds the libraries' sources). With --browser also Chromium, for the
# browser test.
set -euo pipefail
packages=(emscripten dpkg-dev cmake make pkg-config python3 fonts-dejavu-core fonts-league-spartan)
[ "${1:-}" = --browser ] && packages+=(chromium nodejs npm)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node from elsewhere (nodesource, say) provides node and npm itself: keep it.
if command -v node > /dev/null && command -v npm > /dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [ "$p" = nodejs ] || [ "$p" = npm ] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  updated=1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The sources: a deb-src twin of each bookworm entry of the binary archive (the security
# archive aside: its sources are not served where the binaries are), unless one exists.
list=/etc/apt/sources.list.d/quarn-web-src.sources
have_src() {
  grep -rqsE '^[[:space:]]*(deb-src[[:space:]].*bookworm|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null
}
if ! have_src; then
  entries=$(
    {
      # deb822 files: the stanzas of type deb for bookworm, with their URIs and suites.
      for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
             { t = ""; u = ""; s = "";
               for (i = 1; i <= NF; i++) {
                 if ($i ~ /^Types:/) t = $i; else if ($i ~ /^URIs:/) u = $i; else if ($i ~ /^Suites:/) s = $i }
               if (t ~ /[[:space:]]deb([[:space:]]|$)/ && s ~ /bookworm/ && s !~ /security/) print u "|" s }' "$f"
      done
      # One-line entries.
      for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk '$1 == "deb" && $0 ~ /bookworm/ && $0 !~ /security/ { i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
             print "URIs: " $i "|Suites: " $(i + 1) }' "$f"
      done
    } | sort -u)
  [ -n "$entries" ] || entries="URIs: http://deb.debian.org/debian|Suites: bookworm bookworm-updates"
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  signed=""
  [ -f "$keyring" ] && signed="Signed-By: $keyring"
  tmp=$(mktemp)
  while IFS='|' read -r uris suites; do
    printf 'Types: deb-src\n%s\n%s\nComponents: main\n%s\n\n' "$uris" "$suites" "$signed" >> "$tmp"
  done <<< "$entries"
  echo "Adding the sources of Debian's archive: $list"
  $sudo install -m 644 "$tmp" "$list"
  rm -f "$tmp"
  updated=0
fi
# The source lists are there once apt has read them.
if [ "$updated" = 0 ] && ! apt-cache showsrc libsdl2 > /dev/null 2>&1; then
  $sudo apt-get update -qq
fi
