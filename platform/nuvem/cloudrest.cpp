#include "cloudstorage.h"

std::shared_ptr<TCloudStorageService> CreateRestService(const TCloudConnection &conexao)
{
    return CreateEmulatorService(conexao);
}
