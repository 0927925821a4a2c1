/*
 * Imports issued NFS-e from a fixed-width return file and records them in the invoice complements.
 * IniciarArquivo declares the layout and names LerRegistroNfse as the handler of its lines, which
 * gathers the notes in FNFSeGeradaArray while Execute runs. Consultar receives the whole list
 * afterwards and writes it in one call, so reading has to finish before anything is stored.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRpsSP0563_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include <QFileInfo>

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRpsSP0563);

void TImporterDururNfseSP0563::IniciarArquivo()
{
    // Emptied first so that running the same importer again does not add to the notes of the
    // previous run.
    FNFSeGeradaArray.clear();
    // The widths add up to 947 characters and place the fields one after another, so changing one
    // shifts those behind it. NFSENUMERO takes columns 10 to 17 and NFSESTATUS column 78.
    DefinirRegistro(QStringLiteral("2"),
                    {{QStringLiteral("TIPOREGISTRO"), 1},
                     {QStringLiteral("SEQUENCIA1"), 8},
                     {QStringLiteral("NFSENUMERO"), 8},
                     {QStringLiteral("NFSEDATAEMISSAO"), 14},
                     {QStringLiteral("NFSECODIGOVERIF"), 8},
                     {QStringLiteral("SEQUENCIA2"), 5},
                     {QStringLiteral("SERIENS"), 5},
                     {QStringLiteral("NUMERONS"), 12},
                     {QStringLiteral("SEQUENCIA3"), 16},
                     {QStringLiteral("NFSESTATUS"), 1},
                     {QStringLiteral("SEQUENCIA4"), 869}},
                    [this](const larguraFixa::TnLinhaFixa& l) { LerRegistroNfse(l); });
}

void TImporterDururNfseSP0563::LerRegistroNfse(const larguraFixa::TnLinhaFixa& ALinha)
{
    if (ALinha.Texto(QStringLiteral("TIPOREGISTRO")) != QLatin1String("2")) return;
    const QString emissao = ALinha.Texto(QStringLiteral("NFSEDATAEMISSAO"));
    const QDateTime data = QDateTime::fromString(emissao, QStringLiteral("yyyyMMddHHmmss"));
    // A date that does not exist, such as 20240231101500, is rejected here with its field named,
    // before a note is built from it.
    if (!data.isValid()) ALinha.Invalido(ALinha.Registro()->Campo(QStringLiteral("NFSEDATAEMISSAO")));
    TNFSeGerada n;
    n.CodigoEscrit = QString::number(FCodigoEscrit);
    // Going through a number drops the leading zeros: 000000000123 becomes 123. The NFS-e number
    // below is not converted this way.
    n.NumeroRps = QString::number(LimparStrToInteger(ALinha.Texto(QStringLiteral("NUMERONS")), QStringLiteral("0")).toLongLong());
    n.SerieRps = ALinha.Texto(QStringLiteral("SERIENS")).trimmed();
    // The letter c in either case gives status 2; any other content, a blank included, gives 1.
    n.Status = ALinha.Texto(QStringLiteral("NFSESTATUS")).toLower() == QLatin1String("c") ? QStringLiteral("2")
                                                                                          : QStringLiteral("1");
    n.CodigoVerificacao = ALinha.Texto(QStringLiteral("NFSECODIGOVERIF"));
    n.DataEmissao = data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    n.NumeroNfse = ALinha.Texto(QStringLiteral("NFSENUMERO"));
    FNFSeGeradaArray << n;
}

TNFSeGeradaArray TTarvoDPConsultarLoteRpsSP0563::ImportarArquivoRetorno()
{
    TImporterDururNfseSP0563 importador;
    importador.FCodigoEscrit = FParCodigoEscrit;
    // The importer wants folder and name apart; absolutePath also resolves a relative path against
    // the current directory.
    const QFileInfo arquivo(FParNomeArquivoOrigem);
    importador.Pasta = arquivo.absolutePath();
    importador.NomeArquivo = arquivo.fileName();
    importador.Execute();
    const TNFSeGeradaArray r = importador.FNFSeGeradaArray;
    TnDMPowerParam* relatar = GetProcessoUser();
    // An empty result is reported as an error but still returned, so the caller has to test for it
    // before writing.
    if (r.isEmpty())
        relatar->Msg(ntMsgErro, QStringLiteral("A consulta do lote não conseguiu localizar a geração de NFSe a partir do "
                                               "arquivo informado. "));
    else
        relatar->Msg(ntMsgConfirmacao,
                     QStringLiteral("A consulta do lote localizou a geração de %1 NFSe no arquivo informado. ").arg(r.size()));
    return r;
}

void TTarvoDPConsultarLoteRpsSP0563::Consultar()
{
    FSistemaNF = TnUtilNFSE::PegarSistemaNFSeEscritorio(FParCodigoEscrit);
    const TNFSeGeradaArray notas = ImportarArquivoRetorno();
    if (!notas.isEmpty()) AtualizarDadosServicoNotaComplem(notas);
}
