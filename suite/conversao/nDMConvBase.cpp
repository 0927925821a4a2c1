/*
 * Runs the table work of a conversion on the program's connection and gathers its progress texts.
 * The backup has to come before the drop, because the drop makes no test of its own.
 */
#include "nDMConvBase.h"
#include "pessoas/nTrocarCodigoPessoa.h"
#include "transacoes/TarvoMigracaoDovra.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"

bool TnDMConvBase::TabelaCampoExiste(const QString& tabela, const QString& campo) const
{
    if (!TabelaExisteBanco(tabela)) return false;
    return campo.isEmpty() || ColunasTabela(tabela).contains(campo.toUpper());
}

bool TnDMConvBase::CriarBackupTabela(const QString& tabela)
{
    if (!TabelaExisteBanco(tabela)) return false;
    // The name test and the copy both use this upper-case name: Pessoa becomes PESSOABACKUP.
    const QString copia = tabela.toUpper() + QStringLiteral("BACKUP");
    if (TabelaExisteBanco(copia))
        throw EnException(QStringLiteral("A cópia %1 da tabela %2 já existe; a tabela não foi retirada.").arg(copia, tabela.toUpper()));
    nDMConexao().ExecuteDirect(QStringLiteral("create table %1 as select * from %2").arg(copia, tabela.toUpper()));
    return true;
}

void TnDMConvBase::DeletarTabela(const QString& tabela)
{
    nDMConexao().ExecuteDirect(QStringLiteral("drop table %1").arg(tabela.toUpper()));
}

void TnDMConvBase::ExecutarSQL(const QString& sql, const QVariantList& valores)
{
    nDMConexao().ExecuteDirect(sql, valores);
}

void TnDMConvBase::ConfigurarProgressoTotal(int inicio, int total)
{
    // The total is the distance still to go, so 10 and 50 give 40; texts of an earlier run are
    // dropped.
    m_total = total - inicio;
    m_textos.clear();
}

void TnDMConvBase::IncProgressoParcial(const QString& texto, int)
{
    m_textos << texto;
    if (OnProgresso) OnProgresso(texto);
}
