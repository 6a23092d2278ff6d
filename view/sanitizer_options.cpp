// AddressSanitizer's defaults for the programs that render with OGRE.
// GCC 12's runtime takes a dynamic TLS block that happens to start 16 bytes
// into a page for one with glibc 2.19's header and reads a range from the
// words before it; Mesa's GL driver, loaded by OGRE, has such blocks, and
// the leak check at exit then died scanning that range ("Tracer caught
// signal 11", now and then). Without the interception LeakSanitizer still
// reaches those blocks: glibc allocates them on the heap it scans.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif
