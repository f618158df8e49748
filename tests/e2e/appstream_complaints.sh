# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Sourced by the tests that validate the metainfo.

# Runs appstreamcli with the arguments given (validate FILE, validate-tree DIR) and
# prints its complaints, if any, beyond the one the project accepts: it has no
# homepage yet, and invents none, so url-homepage-missing is allowed. AppStream before
# 1.0 does not know the <developer> block, which came with 1.0, and notes it as an
# unknown tag; that is allowed there too, and only there.
appstream_complaints() {
    local out status=0 accepted=': url-homepage-missing$' issues
    out=$(appstreamcli "$@" 2>&1) || status=$?
    if dpkg --compare-versions "$(appstreamcli --version | awk '{ print $NF }')" lt 1.0; then
        accepted+='|: unknown-tag developer$'
    fi
    issues=$(grep -E '^\s*[EWIP]: ' <<<"$out" || true)
    if grep -vE "$accepted" <<<"$issues" | grep .; then
        return 0
    fi
    # A failure that names no issue (an unreadable file, say) is a complaint too.
    if ((status != 0)) && [[ -z $issues ]]; then
        echo "$out"
    fi
    return 0
}
