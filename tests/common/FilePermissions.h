#pragma once

// Permission bits that hold for the super-user too: while a PermissionBitsHold lives, the
// calling thread runs without the capabilities that let root read and write past them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so a read-only folder is read-only for root as well.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class PermissionBitsHold {
public:
    PermissionBitsHold()
    {
        if (geteuid() != 0) {
            m_holds = true;
            return;
        }
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = syscall(SYS_capset, &header, reduced) == 0;
        m_holds = m_dropped;
    }
    ~PermissionBitsHold()
    {
        if (!m_dropped)
            return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        syscall(SYS_capset, &header, m_saved);
    }
    PermissionBitsHold(const PermissionBitsHold &) = delete;
    PermissionBitsHold &operator=(const PermissionBitsHold &) = delete;

    // False when the capabilities could not be dropped: the bits do not bind this thread.
    bool holds() const { return m_holds; }

private:
    __user_cap_data_struct m_saved[2] = {};
    bool m_dropped = false;
    bool m_holds = false;
};
