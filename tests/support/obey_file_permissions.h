#pragma once
// Tests run as root, whose file-access override opens any file whatever its mode. While an
// ObeyFilePermissions lives, the calling thread checks modes as an ordinary user does: the
// override is dropped from the thread's effective capabilities and given back afterwards. Only
// this thread is affected; the box store does its file work on the thread that owns it.
#include <initializer_list>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zuvo::test {

class ObeyFilePermissions
{
public:
    ObeyFilePermissions()
    {
        m_saved = read();
        __user_cap_data_struct reduced[2] = { m_saved.data[0], m_saved.data[1] };
        for (const int capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH })
            reduced[capability / 32].effective &= ~(1u << (capability % 32));
        write(reduced);
    }
    ~ObeyFilePermissions() { write(m_saved.data); }
    ObeyFilePermissions(const ObeyFilePermissions &) = delete;
    ObeyFilePermissions &operator=(const ObeyFilePermissions &) = delete;

private:
    struct Capabilities
    {
        __user_cap_data_struct data[2] {};
    };

    static Capabilities read()
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        Capabilities capabilities;
        ::syscall(SYS_capget, &header, capabilities.data);
        return capabilities;
    }
    static void write(__user_cap_data_struct *data)
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        ::syscall(SYS_capset, &header, data);
    }

    Capabilities m_saved;
};

} // namespace zuvo::test
