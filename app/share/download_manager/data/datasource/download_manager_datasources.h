/*
 * Pairs four interfaces with four empty classes derived from them. Each interface declares only a
 * virtual destructor, so an object can be deleted through a pointer to its interface. A pure
 * virtual method added to one must also be defined in its paired class.
 */
#pragma once
// The download manager's data sources: placeholders with no operations on this platform.

namespace zuvo {

class IRemoteDownloadManagerDatasource
{
public:
    virtual ~IRemoteDownloadManagerDatasource() = default;
};
class RemoteDownloadManagerDatasourceIMPL : public IRemoteDownloadManagerDatasource
{
};

class ILocalDownloadManagerDatasource
{
public:
    virtual ~ILocalDownloadManagerDatasource() = default;
};
class LocalDownloadManagerDatasourceIMPL : public ILocalDownloadManagerDatasource
{
};

class IDiskDownloadManagerDatasource
{
public:
    virtual ~IDiskDownloadManagerDatasource() = default;
};
class DiskDownloadManagerDatasourceIMPL : public IDiskDownloadManagerDatasource
{
};

class ITaskStorageDownloadManagerDatasource
{
public:
    virtual ~ITaskStorageDownloadManagerDatasource() = default;
};
class TaskStorageDownloadManagerDatasourceIMPL : public ITaskStorageDownloadManagerDatasource
{
};

} // namespace zuvo
